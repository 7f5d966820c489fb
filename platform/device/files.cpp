// Files, find handles and read-only file mapping on host files, the handle table they share with events, and the
// UTF-16 to 8-bit conversions. Handheld paths (UTF-16, backslashes) become host paths (UTF-8, slashes).
#include <fnmatch.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/crt.h"
#include "platform/device/core_state.h"
#include "platform/device/internal.h"
#include "platform/files.h"

namespace {

// The handle table. Values are never reused, never null and never INVALID_HANDLE_VALUE.
std::map<uintptr_t, std::unique_ptr<HandleObject>> handles;
// Advanced by 4 before each use, so the first handle given out is 0x20004.
uintptr_t nextHandle = 0x20000;

// Owns its descriptor: removing the object from the handle table closes the host file.
class FileObject : public HandleObject {
public:
    explicit FileObject(int descriptor) : fd(descriptor) {}
    ~FileObject() override { close(fd); }
    HandleKind Kind() const override { return HANDLE_KIND_FILE; }
    int fd;
};

class MappingObject : public HandleObject {
public:
    MappingObject(int descriptor, uint64_t bytes) : fd(descriptor), size(bytes) {}
    ~MappingObject() override { close(fd); }
    HandleKind Kind() const override { return HANDLE_KIND_MAPPING; }
    int fd;  // a duplicate: the mapping outlives the file handle it was made from
    uint64_t size;
};

// Holds no search position, since a search ends with its first match. It exists so that FindClose
// has a handle to check and close.
class FindObject : public HandleObject {
public:
    HandleKind Kind() const override { return HANDLE_KIND_FIND; }
};

// Views outlive their mapping handle, as on the handheld; they end with UnmapViewOfFile.
std::map<uintptr_t, size_t> views;

// Null for an unknown handle or one of another kind. The kind check in HandleLookup is what makes
// the downcast valid.
FileObject* File(HANDLE handle)
{
    return static_cast<FileObject*>(HandleLookup(handle, HANDLE_KIND_FILE));
}

// Unix time 0 becomes 116444736000000000 steps. Anything finer than 100 nanoseconds is cut off.
FILETIME ToFileTime(const timespec& t)
{
    // 100-nanosecond steps since 1601, the handheld's epoch.
    uint64_t steps = (uint64_t(t.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(t.tv_nsec) / 100;
    return FILETIME{DWORD(steps & 0xFFFFFFFFu), DWORD(steps >> 32)};
}

// A null data pointer is accepted, for callers that only want to know whether the file exists.
// Folders report size 0 instead of the host's directory size.
void FillFindData(const std::string& name, const struct stat& st, WIN32_FIND_DATAW* data)
{
    if (!data) {
        return;
    }
    *data = WIN32_FIND_DATAW{};
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    data->ftCreationTime = ToFileTime(st.st_ctim);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
    data->nFileSizeHigh = DWORD(size >> 32);
    data->nFileSizeLow = DWORD(size & 0xFFFFFFFFu);
    std::u16string wide = Utf8ToUtf16(name.c_str());
    WStrCopy(data->cFileName, MAX_PATH, wide.c_str());
}

// Gives a descriptor the caller must close, or -1 for any failure. The dispositions map to open
// flags: CREATE_NEW fails when the file exists, while OPEN_EXISTING and TRUNCATE_EXISTING fail
// when it does not.
int OpenHost(LPCWSTR path, DWORD access, DWORD disposition)
{
    if (!path || !path[0]) {
        return -1;
    }
    int flags = O_CLOEXEC;
    bool read = (access & GENERIC_READ) != 0;
    bool write = (access & GENERIC_WRITE) != 0;
    // With neither access bit set the file is opened for reading.
    flags |= write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW:
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
            flags |= O_CREAT | O_TRUNC;
            break;
        case OPEN_EXISTING:
            break;
        case OPEN_ALWAYS:
            flags |= O_CREAT;
            break;
        case TRUNCATE_EXISTING:
            // Refused before the open, since POSIX leaves O_TRUNC on a read-only descriptor
            // undefined.
            if (!write) {
                return -1;
            }
            flags |= O_TRUNC;
            break;
        default:
            return -1;
    }
    std::string host = PlatformHostPath(path);
    int fd;
    do {
        fd = open(host.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    struct stat st;
    // The host lets a folder be opened for reading, so open() succeeding does not yet prove that
    // this is a file.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return -1;  // folders are not files here either
    }
    return fd;
}

// Takes over the descriptor: it ends up in the table or is closed here. Failure is
// INVALID_HANDLE_VALUE, as callers of CreateFileW expect, so the null that HandleInsert uses for
// failure is translated.
HANDLE WrapFile(int fd)
{
    if (fd < 0) {
        return INVALID_HANDLE_VALUE;
    }
    std::unique_ptr<HandleObject> object(new (std::nothrow) FileObject(fd));
    if (!object) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = HandleInsert(std::move(object));
    return h ? h : INVALID_HANDLE_VALUE;
}

}  // namespace

// The handle table.

HANDLE HandleInsert(std::unique_ptr<HandleObject> object)
{
    if (!object) {
        return nullptr;
    }
    // The table takes ownership of the object, which lives until CloseHandle erases it.
    nextHandle += 4;
    handles[nextHandle] = std::move(object);
    return reinterpret_cast<HANDLE>(nextHandle);
}

// The kind must match, so a file handle passed where an event is wanted gives null. The pointer is
// borrowed and is dangling once the handle is closed.
HandleObject* HandleLookup(HANDLE handle, HandleKind kind)
{
    auto it = handles.find(reinterpret_cast<uintptr_t>(handle));
    if (it == handles.end() || it->second->Kind() != kind) {
        return nullptr;
    }
    return it->second.get();
}

// Works for every kind of handle, because erasing the entry runs the object's own destructor. As
// values are not reused, closing the same handle twice returns FALSE and cannot hit a newer
// object.
BOOL CloseHandle(HANDLE handle)
{
    auto it = handles.find(reinterpret_cast<uintptr_t>(handle));
    if (it == handles.end()) {
        return FALSE;
    }
    handles.erase(it);
    return TRUE;
}

// Paths.

std::string PlatformHostPath(LPCWSTR path)
{
    std::string host = Utf16ToUtf8(path);
    // Done after the conversion to UTF-8, where every byte of a multi-byte character is 0x80 or
    // above, so a backslash byte is always a real backslash.
    for (char& c : host) {
        if (c == '\\') {
            c = '/';
        }
    }
    return host;
}

// Files.

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPVOID, DWORD disposition, DWORD, HANDLE)
{
    // Share mode, security, attributes and template have no effect here; only path, access and
    // disposition count.
    return WrapFile(OpenHost(path, access, disposition));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead, LPVOID)
{
    // Zeroed before the checks, so the caller has a defined count even when the handle is bad.
    if (bytesRead) {
        *bytesRead = 0;
    }
    FileObject* f = File(file);
    if (!f || (!buffer && bytesToRead > 0)) {
        return FALSE;
    }
    // A short count at the end of the file is success; only an error fails.
    DWORD got = 0;
    while (got < bytesToRead) {
        // One read() may deliver less than asked, so the loop goes on from where the last one
        // stopped until the request is filled, the file ends or an error occurs.
        ssize_t n = read(f->fd, static_cast<char*>(buffer) + got, bytesToRead - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // The bytes read before the error are already in the buffer, and the count says how
            // many.
            if (bytesRead) {
                *bytesRead = got;
            }
            return FALSE;
        }
        if (n == 0) {
            break;
        }
        got += DWORD(n);
    }
    if (bytesRead) {
        *bytesRead = got;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten, LPVOID)
{
    if (bytesWritten) {
        *bytesWritten = 0;
    }
    FileObject* f = File(file);
    if (!f || (!buffer && bytesToWrite > 0)) {
        return FALSE;
    }
    DWORD put = 0;
    while (put < bytesToWrite) {
        ssize_t n = write(f->fd, static_cast<const char*>(buffer) + put, bytesToWrite - put);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is treated as failure too, or the loop would repeat without getting any further.
        if (n <= 0) {
            if (bytesWritten) {
                *bytesWritten = put;
            }
            return FALSE;  // a disk that takes only part of the data is a failed write
        }
        put += DWORD(n);
    }
    if (bytesWritten) {
        *bytesWritten = put;
    }
    return TRUE;
}

// The new position comes back as its low half, with the high half through distanceHigh when given.
// Without distanceHigh only positions below 0xFFFFFFFF can be reported.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    FileObject* f = File(file);
    if (!f) {
        return INVALID_SET_FILE_POINTER;
    }
    int64_t offset;
    if (distanceHigh) {
        // Both halves pass through uint32_t so that a negative low half does not spread its sign
        // into the high one: high 1 and low -1 give 0x1FFFFFFFF.
        offset = int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance));
    } else if (method == FILE_BEGIN) {
        offset = int64_t(uint32_t(distance));  // an absolute position is unsigned
    } else {
        // Relative moves are signed: -10 with FILE_END goes to ten bytes before the end.
        offset = distance;
    }
    int whence;
    switch (method) {
        case FILE_BEGIN:
            whence = SEEK_SET;
            break;
        case FILE_CURRENT:
            whence = SEEK_CUR;
            break;
        case FILE_END:
            whence = SEEK_END;
            break;
        default:
            return INVALID_SET_FILE_POINTER;
    }
    // Remembered so that the move can be undone below when its result cannot be reported.
    off_t current = lseek(f->fd, 0, SEEK_CUR);
    off_t position = lseek(f->fd, off_t(offset), whence);
    if (position < 0) {
        return INVALID_SET_FILE_POINTER;
    }
    // 0xFFFFFFFF itself is refused as well, since as a return value it would look like
    // INVALID_SET_FILE_POINTER.
    if (!distanceHigh && uint64_t(position) >= 0xFFFFFFFFull) {
        // Without the high half the position cannot be told; the pointer stays where it was.
        lseek(f->fd, current, SEEK_SET);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh) {
        *distanceHigh = LONG(uint64_t(position) >> 32);
    }
    return DWORD(uint64_t(position) & 0xFFFFFFFFu);
}

// A file of 5368709120 bytes (0x140000000) gives 1 in sizeHigh and returns 0x40000000. With a null
// sizeHigh the upper half is lost. On failure sizeHigh is not written.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh)
{
    FileObject* f = File(file);
    struct stat st;
    if (!f || fstat(f->fd, &st) != 0) {
        return INVALID_FILE_SIZE;
    }
    uint64_t size = uint64_t(st.st_size);
    if (sizeHigh) {
        *sizeHigh = DWORD(size >> 32);
    }
    return DWORD(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE file)
{
    FileObject* f = File(file);
    return f && fsync(f->fd) == 0;
}

// Cuts the file at the current position, or extends it with zeros when the position lies past the
// end. Callers therefore move there with SetFilePointer first.
BOOL SetEndOfFile(HANDLE file)
{
    FileObject* f = File(file);
    if (!f) {
        return FALSE;
    }
    off_t position = lseek(f->fd, 0, SEEK_CUR);
    return position >= 0 && ftruncate(f->fd, position) == 0;
}

BOOL DeleteFileW(LPCWSTR path)
{
    if (!path || !path[0]) {
        return FALSE;
    }
    std::string host = PlatformHostPath(path);
    struct stat st;
    // lstat looks at a symbolic link itself, so a link to a folder counts as a file, and unlink
    // removes the link and not its target.
    if (lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return FALSE;
    }
    return unlink(host.c_str()) == 0;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR newName, DWORD flags)
{
    if (!existing || !existing[0] || !newName || !newName[0]) {
        return FALSE;
    }
    std::string from = PlatformHostPath(existing);
    std::string to = PlatformHostPath(newName);
    struct stat st;
    if (lstat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return FALSE;  // files only, as the game moves nothing else
    }
    if (flags & MOVEFILE_REPLACE_EXISTING) {
        if (lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            return FALSE;
        }
        // rename() swaps the target in one step, so other readers find either the old file or the
        // new one under that name, never a gap.
        if (rename(from.c_str(), to.c_str()) != 0) {
            return FALSE;
        }
    } else {
        // A link fails when the name is taken, so no existing file is ever replaced.
        if (link(from.c_str(), to.c_str()) != 0) {
            return FALSE;
        }
        // The link gave the same file a second name, so dropping the old one completes the move
        // without copying data.
        unlink(from.c_str());
    }
    if (flags & MOVEFILE_WRITE_THROUGH) {
        // The rename lives in the folder: it is on the disk once the folder is.
        size_t slash = to.rfind('/');
        // "a/b.dat" gives "a", "/b.dat" gives "/", and a bare "b.dat" gives the current folder.
        std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : to.substr(0, slash));
        int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return FALSE;
        }
        // FALSE from here on means that the sync failed; the file already has its new name.
        bool synced = fsync(fd) == 0;
        close(fd);
        return synced;
    }
    return TRUE;
}

// Find handles: the first match only, which is all the game asks (does this file exist?).

HANDLE FindFirstFileW(LPCWSTR path, WIN32_FIND_DATAW* data)
{
    if (!path || !path[0]) {
        return INVALID_HANDLE_VALUE;
    }
    std::string host = PlatformHostPath(path);
    size_t slash = host.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : host.substr(0, slash));
    std::string pattern = slash == std::string::npos ? host : host.substr(slash + 1);
    // A path ending in a slash names no file, so nothing can match.
    if (pattern.empty()) {
        return INVALID_HANDLE_VALUE;
    }
    bool found = false;
    // Without wildcards the host is asked directly and its own rules on upper and lower case
    // apply. Wildcards work in the last part of the path only; the folder is taken literally.
    if (pattern.find_first_of("*?") == std::string::npos) {
        struct stat st;
        if (stat(host.c_str(), &st) == 0) {
            FillFindData(pattern, st, data);
            found = true;
        }
    } else if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            // A pattern such as "*" would otherwise match these two entries, which readdir may
            // return first.
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
                continue;
            }
            // Case is ignored as on the handheld, so "*.DAT" finds "save.dat".
            if (fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD) != 0) {
                continue;
            }
            struct stat st;
            std::string full = folder + "/" + entry->d_name;
            // An entry that cannot be examined, such as a link whose target is gone, is passed
            // over and the search goes on.
            if (stat(full.c_str(), &st) != 0) {
                continue;
            }
            FillFindData(entry->d_name, st, data);
            found = true;
            // readdir gives no sorted order, so with several matches it is not defined which one
            // is reported.
            break;
        }
        closedir(dir);
    }
    if (!found) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = HandleInsert(std::unique_ptr<HandleObject>(new (std::nothrow) FindObject()));
    return h ? h : INVALID_HANDLE_VALUE;
}

BOOL FindClose(HANDLE find)
{
    // CloseHandle alone would take any kind, so this check keeps a file or event handle passed by
    // mistake from being closed.
    if (!HandleLookup(find, HANDLE_KIND_FIND)) {
        return FALSE;
    }
    return CloseHandle(find);
}

// File mapping: read-only views of whole files.

HANDLE CreateFileForMappingW(LPCWSTR path, DWORD access, DWORD share, LPVOID security, DWORD disposition,
                             DWORD attributes, HANDLE templateFile)
{
    // A file opened for mapping is only ever read here.
    (void)access;
    return CreateFileW(path, GENERIC_READ, share, security, disposition, attributes, templateFile);
}

HANDLE CreateFileMappingW(HANDLE file, LPVOID, DWORD protect, DWORD sizeHigh, DWORD sizeLow, LPCWSTR name)
{
    FileObject* f = File(file);
    // Only unnamed, read-only mappings are supported; everything else is refused.
    if (!f || protect != PAGE_READONLY || name) {
        return nullptr;
    }
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
        return nullptr;
    }
    uint64_t fileSize = uint64_t(st.st_size);
    uint64_t wanted = (uint64_t(sizeHigh) << 32) | sizeLow;
    // Size 0 asks for the whole file as it is now. The size is fixed at this point, and
    // MapViewOfFile checks against it.
    if (wanted == 0) {
        wanted = fileSize;
    }
    if (wanted > fileSize) {
        return nullptr;  // a read-only mapping cannot grow the file
    }
    // The file handle closes its own descriptor when it goes, so the mapping needs one of its own.
    int fd = fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    std::unique_ptr<HandleObject> object(new (std::nothrow) MappingObject(fd, wanted));
    if (!object) {
        close(fd);
        return nullptr;
    }
    return HandleInsert(std::move(object));
}

// An empty file gives a valid, empty view: one zeroed read-only page that holds no file data.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, DWORD bytes)
{
    auto* m = static_cast<MappingObject*>(HandleLookup(mapping, HANDLE_KIND_MAPPING));
    if (!m || !(access & FILE_MAP_READ)) {
        return nullptr;
    }
    uint64_t offset = (uint64_t(offsetHigh) << 32) | offsetLow;
    long page = sysconf(_SC_PAGESIZE);
    // mmap accepts only offsets that are multiples of the page size. Refusing an offset beyond the
    // end also keeps the unsigned subtractions below from wrapping around.
    if (page <= 0 || offset % uint64_t(page) != 0 || offset > m->size) {
        return nullptr;
    }
    // 0 bytes means up to the end of the mapping: 10000 bytes mapped from offset 4096 give a view
    // of 5904.
    uint64_t length = bytes ? bytes : m->size - offset;
    if (length > m->size - offset) {
        return nullptr;
    }
    void* view;
    size_t mapped;
    // mmap rejects a length of 0, so an anonymous page stands in to give the caller a non-null
    // address.
    if (length == 0) {
        mapped = size_t(page);
        view = mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    } else {
        mapped = size_t(length);
        view = mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE, m->fd, off_t(offset));
    }
    if (view == MAP_FAILED) {
        return nullptr;
    }
    // UnmapViewOfFile receives just the address, while munmap also needs the length.
    views[reinterpret_cast<uintptr_t>(view)] = mapped;
    return view;
}

// Accepts only the exact start address that MapViewOfFile returned. An address inside the view, or
// one already unmapped, returns FALSE.
BOOL UnmapViewOfFile(LPCVOID view)
{
    auto it = views.find(reinterpret_cast<uintptr_t>(view));
    if (it == views.end()) {
        return FALSE;
    }
    munmap(const_cast<void*>(view), it->second);
    views.erase(it);
    return TRUE;
}

// 8-bit conversions. CP_ACP is Latin-1 here: U+0000-U+00FF are bytes, everything else the default character.

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideLength, LPSTR narrow, int narrowSize,
                        LPCSTR defaultChar, BOOL* usedDefault)
{
    if (usedDefault) {
        *usedDefault = FALSE;
    }
    if (!wide || wideLength == 0 || wideLength < -1 || narrowSize < 0 || (codePage != CP_ACP && codePage != CP_UTF8)) {
        return 0;
    }
    // Length -1 means a terminated string, and the terminator is converted and counted too: "abc"
    // gives 4. With an explicit length no terminator is added.
    size_t count = wideLength == -1 ? WStrLen(wide) + 1 : size_t(wideLength);
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = wide[i];
        // Two surrogates that form one character. The bounds test comes before the look at the
        // next unit, so a high surrogate at the end is not read past.
        bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < count && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
        if (codePage == CP_ACP) {
            if (c <= 0xFF) {
                out += char(c);
            } else {
                out += defaultChar ? *defaultChar : '?';
                if (usedDefault) {
                    *usedDefault = TRUE;
                }
                if (pair) {
                    ++i;  // one character, one replacement
                }
            }
        } else {
            char16_t unit[3] = {char16_t(c), pair ? wide[i + 1] : char16_t(0), 0};
            // Utf16ToUtf8 takes a terminated string, so a zero unit would look like an empty one
            // and vanish from the output.
            if (c == 0) {
                out += '\0';
            } else {
                out += Utf16ToUtf8(unit);
            }
            if (pair) {
                ++i;
            }
        }
    }
    if (out.size() > 0x7FFFFFFF) {
        return 0;
    }
    // Size 0 is a query: the needed number of bytes is returned and the buffer is not touched.
    if (narrowSize == 0) {
        return int(out.size());
    }
    // All or nothing: a buffer that is too small gets no partial text.
    if (!narrow || out.size() > size_t(narrowSize)) {
        return 0;
    }
    std::memcpy(narrow, out.data(), out.size());
    return int(out.size());
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR narrow, int narrowLength, LPWSTR wide, int wideSize)
{
    if (!narrow || narrowLength == 0 || narrowLength < -1 || wideSize < 0 ||
        (codePage != CP_ACP && codePage != CP_UTF8)) {
        return 0;
    }
    size_t count = narrowLength == -1 ? std::strlen(narrow) + 1 : size_t(narrowLength);
    std::u16string out;
    if (codePage == CP_ACP) {
        for (size_t i = 0; i < count; ++i) {
            // The cast to unsigned char stops sign extension, so byte 0xE9 becomes U+00E9 and not
            // U+FFE9.
            out += char16_t(static_cast<unsigned char>(narrow[i]));
        }
    } else {
        // Decoded in pieces between zero bytes, which pass through as terminators.
        size_t start = 0;
        while (start < count) {
            // The five bytes of "ab", zero, "cd" become the pieces "ab" and "cd" with a zero unit
            // between them. With length -1 the terminator is the last byte counted, so the result
            // ends with a zero unit.
            size_t end = start;
            while (end < count && narrow[end]) {
                ++end;
            }
            std::string piece(narrow + start, end - start);
            out += Utf8ToUtf16(piece.c_str());
            if (end < count) {
                out += char16_t(0);
            }
            start = end + 1;
        }
    }
    if (out.size() > 0x7FFFFFFF) {
        return 0;
    }
    if (wideSize == 0) {
        return int(out.size());
    }
    // wideSize counts 16-bit units, not bytes; the copy below multiplies by the unit size.
    if (!wide || out.size() > size_t(wideSize)) {
        return 0;
    }
    std::memcpy(wide, out.data(), out.size() * sizeof(WCHAR));
    return int(out.size());
}
