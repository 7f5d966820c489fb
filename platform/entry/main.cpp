// The process entry: calls the game's start-up routine as the handheld would, with a non-null instance.
#include "platform/window.h"

static int instanceToken;

int main()
{
    WCHAR commandLine[1] = {0};
    return WinMain(reinterpret_cast<HINSTANCE>(&instanceToken), nullptr, commandLine, SW_SHOW);
}
