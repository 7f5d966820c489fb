// Files, file mapping and the UTF-16 to 8-bit path conversion.
// Handheld paths use backslashes; the calls map them to Linux paths.
#pragma once

#include "platform/types.h"

#define GENERIC_READ     0x80000000u
#define GENERIC_WRITE    0x40000000u
#define FILE_SHARE_READ  0x00000001u
#define FILE_SHARE_WRITE 0x00000002u

#define CREATE_NEW        1
#define CREATE_ALWAYS     2
#define OPEN_EXISTING     3
#define OPEN_ALWAYS       4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_NORMAL    0x00000080u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u

#define FILE_BEGIN   0
#define FILE_CURRENT 1
#define FILE_END     2

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH    0x00000008u

#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE        0xFFFFFFFFu

#define PAGE_READONLY 0x02
#define FILE_MAP_READ 0x0004

#define CP_ACP  0
#define CP_UTF8 65001

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPVOID security, DWORD disposition, DWORD attributes,
                   HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead, LPVOID overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten, LPVOID overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL FlushFileBuffers(HANDLE file);
BOOL SetEndOfFile(HANDLE file);
BOOL CloseHandle(HANDLE handle);
BOOL DeleteFileW(LPCWSTR path);
// Renames a file in one step: with MOVEFILE_REPLACE_EXISTING an existing file of the new name is replaced, so a
// reader sees the old file or the new one, never neither; with MOVEFILE_WRITE_THROUGH the call returns once the
// rename is on the disk.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR newName, DWORD flags);

HANDLE FindFirstFileW(LPCWSTR path, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

HANDLE CreateFileForMappingW(LPCWSTR path, DWORD access, DWORD share, LPVOID security, DWORD disposition,
                             DWORD attributes, HANDLE templateFile);
HANDLE CreateFileMappingW(HANDLE file, LPVOID security, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, DWORD bytes);
BOOL UnmapViewOfFile(LPCVOID view);

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR narrow, int narrowSize,
                        LPCSTR defaultChar, BOOL* usedDefault);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR narrow, int narrowLength, LPWSTR wide, int wideSize);
