// Diagnostics of the game: OutputDebugStringW writes one line to the host's stderr.
#include <cstdio>
#include <string>

#include "platform/crt.h"
#include "platform/window.h"

void OutputDebugStringW(LPCWSTR text)
{
    if (text == nullptr) {
        return;
    }
    std::string line = Utf16ToUtf8(text);
    if (line.empty() || line.back() != '\n') {
        line.push_back('\n');
    }
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}
