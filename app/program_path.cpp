// The program's own file paths: a name in the folder that holds the program.
#include "app/program_path.h"

#include "platform/crt.h"
#include "platform/window.h"

int MakeProgramPath(WCHAR* out, size_t capacity, const WCHAR* name)
{
    if (out == nullptr || capacity == 0) {
        return 0;
    }
    out[0] = 0;
    if (name == nullptr) {
        return 0;
    }

    // Room well beyond any result we accept, so that a program path cut by the call is seen and refused.
    const DWORD programCapacity = 1024;
    WCHAR program[programCapacity] = {0};
    DWORD length = GetModuleFileNameW(nullptr, program, programCapacity);
    if (length == 0 || length >= programCapacity - 1) {
        return 0;
    }
    program[length] = 0;

    const WCHAR* slash = WStrRChr(program, u'\\');
    if (slash == nullptr) {
        return 0;
    }
    size_t folderLength = static_cast<size_t>(slash - program) + 1;
    size_t nameLength = WStrLen(name);
    if (folderLength + nameLength + 1 > capacity) {
        return 0;
    }
    for (size_t i = 0; i < folderLength; ++i) {
        out[i] = program[i];
    }
    for (size_t i = 0; i < nameLength; ++i) {
        out[folderLength + i] = name[i];
    }
    out[folderLength + nameLength] = 0;
    return 1;
}
