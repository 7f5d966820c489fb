// mindsprint-layout [--rsvg PROGRAM] OUTDIR SOURCE...: renders the images (SVG through rsvg-convert) and font
// strips that the layout sources name for every display variant, and writes OUTDIR/layouts.pack for mindsprint-pack.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/font_strip.h"
#include "tools/layout_gen.h"

namespace {

// Set at most once, in main before any rendering starts; RenderSvg quotes it into its command, so
// a path with spaces still works.
std::string rsvgProgram = "rsvg-convert";

// The path is relative to OUTDIR: the renderers put OUTDIR in front when writing, while
// EmitPackSource receives this same function, so the pack source names exactly the files written.
// Frame 0 of "logo" on variant 2 gives "png/logo.2.0.png".
std::string FramePath(const std::string& name, int variant, int frame)
{
    return "png/" + name + "." + std::to_string(variant) + "." + std::to_string(frame) + ".png";
}

bool ReadText(const std::string& path, std::string* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

// Makes one shell word by wrapping the text in single quotes. A quote inside has to close the
// word, add an escaped quote and reopen it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// Renders an SVG at exactly width x height and returns straight RGBA.
bool RenderSvg(const std::string& svg, int width, int height, const std::string& scratch, std::vector<uint8_t>* rgba,
               std::string* error)
{
    const std::string command = Quote(rsvgProgram) + " --width=" + std::to_string(width) +
                                " --height=" + std::to_string(height) + " --format=png --output=" + Quote(scratch) +
                                " " + Quote(svg);
    if (std::system(command.c_str()) != 0) {
        *error = svg + ": rsvg-convert failed (is librsvg2-bin installed?)";
        return false;
    }
    // libpng's simplified reader needs a zeroed struct with its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, scratch.c_str())) {
        *error = scratch + ": " + image.message;
        return false;
    }
    // Must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format: four
    // bytes a pixel here, so 10x20 needs 800. libpng converts whatever the PNG holds to this
    // layout.
    image.format = PNG_FORMAT_RGBA;
    rgba->assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
    // Removed before the result is tested, so a bad or wrongly sized rendering does not leave the
    // scratch file behind.
    std::remove(scratch.c_str());
    if (!ok || static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
        *error = svg + ": the rendering is not " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    return true;
}

bool RenderImage(const layout::Image& image, const std::string& out, std::string* error)
{
    for (int v = 0; v < layout::VARIANT_COUNT; ++v) {
        const layout::Screen size = image.SizeOn(v);
        for (size_t f = 0; f < image.frames.size(); ++f) {
            std::vector<uint8_t> rgba;
            // Every frame reuses the one scratch file, which works only because frames are
            // rendered strictly one after another.
            if (!RenderSvg(image.frames[f], size.width, size.height, out + "/png/scratch.png", &rgba, error)) {
                return false;
            }
            std::vector<uint32_t> colour, mask;
            layout::ConvertRgba(rgba, image.transparency, &colour, &mask);
            const std::string png = out + "/" + FramePath(image.name, v, static_cast<int>(f));
            if (!fontstrip::WritePng(png, size.width, size.height, colour, *error)) {
                return false;
            }
            // Dropping the four characters of ".png" puts the suffix before the extension:
            // "logo.2.0.png" gets the mask "logo.2.0-mask.png".
            if (image.transparency == layout::Transparency::Mask &&
                !fontstrip::WritePng(png.substr(0, png.size() - 4) + "-mask.png", size.width, size.height, mask,
                                     *error)) {
                return false;
            }
        }
    }
    return true;
}

// Renders the strip afresh at each variant's pixel size, then writes it in one of three forms: a
// counter frame with mask, the plain strip, or one PNG per character. Stops at the first failure,
// leaving the files already written.
bool RenderFont(const layout::Font& font, const std::string& out, std::string* error)
{
    const std::u32string order = fontstrip::ResolveOrder(font.order);
    for (int v = 0; v < layout::VARIANT_COUNT; ++v) {
        fontstrip::Options options;
        options.fontPath = font.file;
        options.pixelSize = font.PixelSizeOn(v);
        options.ink = font.ink;
        options.outline = font.outline;
        options.outlineColour = font.outlineColour;
        fontstrip::Strip strip;
        if (!fontstrip::Render(options, order, strip, *error)) {
            *error = "font " + font.name + ": " + *error;
            return false;
        }
        // Tested before glyphFrames, so a font with both flags set becomes a counter strip.
        if (font.counterStrip) {
            std::vector<uint32_t> colour, mask;
            int height = 0;
            const std::string png = out + "/" + FramePath(font.name, v, 0);
            // The order of these calls matters: MakeCounterStrip fills the pixels and the new
            // height, which includes the added blank row, before either PNG is written. The width
            // stays the strip's.
            if (!layout::MakeCounterStrip(strip.pixels, strip.width, strip.height, &colour, &mask, &height) ||
                !fontstrip::WritePng(png, strip.width, height, colour, *error) ||
                !fontstrip::WritePng(png.substr(0, png.size() - 4) + "-mask.png", strip.width, height, mask, *error)) {
                *error = "counter " + font.name + ": " + *error;
                return false;
            }
            continue;
        }
        if (!font.glyphFrames) {
            if (!fontstrip::WritePng(out + "/" + FramePath(font.name, v, 0), strip.width, strip.height, strip.pixels,
                                     *error)) {
                return false;
            }
            continue;
        }
        int width = 0, height = 0;
        std::vector<std::vector<uint32_t>> frames;
        if (!layout::CutGlyphFrames(strip.pixels, strip.width, strip.height, order, font.ink, &width, &height,
                                    &frames)) {
            *error = "glyphs " + font.name + ": the strip does not cut into one frame per character";
            return false;
        }
        // The frame number in the file name is the character's position in the order.
        for (size_t f = 0; f < frames.size(); ++f) {
            if (!fontstrip::WritePng(out + "/" + FramePath(font.name, v, static_cast<int>(f)), width, height, frames[f],
                                     *error)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Reads and checks every source before rendering anything. Returns 2 for wrong usage, 1 for any
// other failure and 0 on success.
int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--rsvg") {
        rsvgProgram = argv[2];
        first = 3;
    }
    // OUTDIR and at least one source must follow the option, so argc is at least 3 without --rsvg
    // and 5 with it.
    if (argc < first + 2) {
        std::cerr << "usage: mindsprint-layout [--rsvg PROGRAM] OUTDIR SOURCE.layout...\n";
        return 2;
    }
    const std::string out = argv[first];
    layout::Sources sources;
    for (int i = first + 1; i < argc; ++i) {
        std::string text;
        if (!ReadText(argv[i], &text)) {
            std::cerr << argv[i] << ": cannot be read\n";
            return 1;
        }
        layout::Parse(argv[i], text, &sources);
    }
    // Runs after the last file is parsed, since a control may name a sprite from a later source.
    // Parse errors are collected too, so one run reports them all.
    layout::Check(&sources);
    if (!sources.errors.empty()) {
        for (const std::string& e : sources.errors) {
            std::cerr << e << "\n";
        }
        return 1;
    }
    if (std::system(("mkdir -p " + Quote(out + "/png")).c_str()) != 0) {
        std::cerr << out << ": cannot be made\n";
        return 1;
    }
    std::string error;
    for (const layout::Font& font : sources.fonts) {
        if (!RenderFont(font, out, &error)) {
            std::cerr << error << "\n";
            return 1;
        }
    }
    for (const layout::Image& image : sources.images) {
        if (!RenderImage(image, out, &error)) {
            std::cerr << error << "\n";
            return 1;
        }
    }
    // Written last, so a failed rendering never produces a new pack source naming missing PNGs.
    std::ofstream pack(out + "/layouts.pack", std::ios::binary);
    pack << layout::EmitPackSource(sources, FramePath);
    if (!pack) {
        std::cerr << out << "/layouts.pack: cannot be written\n";
        return 1;
    }
    return 0;
}
