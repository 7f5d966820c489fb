// The program's own file paths: a name in the folder that holds the program.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Writes the program's folder followed by name into out (capacity characters with the terminator).
// 1 on success; 0 when the program's path holds no backslash or the result does not fit (out is then empty).
int MakeProgramPath(WCHAR* out, size_t capacity, const WCHAR* name);
