// mindsprint-font: renders a glyph strip PNG for the game's bitmap fonts.
// Usage: mindsprint-font OUTPUT.png --font FILE --size PX [--order app|default|CHARS] [--ink RRGGBB]
//        [--outline RRGGBB] [--spacing N]
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/font_strip.h"

// Turns flag and value pairs into render options, starting from the defaults in Options and the
// "app" order. It then resolves the order, renders the strip in memory and writes it to the path
// in the first argument. Exit code 2 means bad usage and 1 a failed render or write.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: mindsprint-font OUTPUT.png --font FILE --size PX [--order app|default|CHARS] "
                     "[--ink RRGGBB] [--outline RRGGBB] [--spacing N]\n";
        return 2;
    }
    fontstrip::Options options;
    std::string order = "app";
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--font") {
            options.fontPath = value;
        } else if (flag == "--size") {
            options.pixelSize = std::atoi(value.c_str());
        } else if (flag == "--order") {
            order = value;
        } else if (flag == "--ink") {
            options.ink = (uint32_t)std::strtoul(value.c_str(), nullptr, 16);
        } else if (flag == "--outline") {
            // Naming an outline colour is also what switches the outline on.
            options.outline = true;
            options.outlineColour = (uint32_t)std::strtoul(value.c_str(), nullptr, 16);
        } else if (flag == "--spacing") {
            options.extraSpacing = std::atoi(value.c_str());
        } else {
            std::cerr << "unknown option " << flag << "\n";
            return 2;
        }
    }
    fontstrip::Strip strip;
    std::string error;
    // The || stops at the first failure, so the output file is not opened when rendering fails,
    // and error holds the message of the step that failed.
    if (!fontstrip::Render(options, fontstrip::ResolveOrder(order), strip, error) ||
        !fontstrip::WritePng(argv[1], strip.width, strip.height, strip.pixels, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
