// Reader of the pack's text description. Line based: a "sprite" or "form" line opens a block, the lines after it
// fill it. Checks what the game relies on: unique ids, control id = record index, no form/sprite id collision,
// frames of one size with masks of the frame's size, non-interlaced PNGs, and the game's limits.
#include "tools/pack_source.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace packw {

namespace {

// The frame and control limits are also spelled out as 80 and 128 in the error texts below, so a
// changed constant needs its message changed with it.
constexpr size_t MAX_CONTROLS = 128;
constexpr size_t MAX_FRAMES = 80;

struct Rect {
    int32_t x, y, w, h;
};

// A control as written, before its sprite and rectangle are settled. The sprite stays text because
// the sprite it names may be described further down or in a later file; ResolveForms turns it into
// an id once every file has been read.
struct PendingControl {
    int32_t id = 0;
    std::string sprite;  // name, number or "-"
    bool hasDefault = false;
    Rect def{};
    // Keyed by variant number, 0 to 5. FormLine stores by assignment, so a variant written twice
    // on one line keeps its last rectangle.
    std::map<int, Rect> perVariant;
    std::string where;
};

// One form block as written. ResolveForms makes one SourceForm of it for each entry in variants,
// or a single one when variants is empty.
struct PendingForm {
    std::string name;
    uint32_t id = 0;
    std::vector<int> variants;
    std::vector<PendingControl> controls;
    std::string where;
};

// Splits at white space after cutting the line at the first '#'. Without a '#' find gives npos,
// and substr then keeps the whole line. The cut does not look at context, so "frame a#1.png"
// becomes "frame" and "a": an image path cannot hold a '#' or a space.
std::vector<std::string> Tokens(const std::string& line)
{
    std::string s = line.substr(0, line.find('#'));
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) {
        out.push_back(t);
    }
    return out;
}

// Accepts s only if the whole of it is one number, so "12px" and a lone "-" fail. *out is written
// on success only. A number too large for long long comes back from strtoll as the nearest limit,
// which the callers' 32-bit range tests then refuse.
bool ParseNumber(const std::string& s, long long* out)
{
    if (s.empty()) {
        return false;
    }
    // Decimal, or hexadecimal with 0x; a leading zero is not octal ("010" is ten).
    const size_t digits = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // The prefix is looked for behind an optional sign, so "-0x10" is read in base 16 and gives
    // -16.
    const bool hex = s.size() > digits + 1 && s[digits] == '0' && (s[digits + 1] == 'x' || s[digits + 1] == 'X');
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, hex ? 16 : 10);
    if (end == nullptr || *end != 0) {
        return false;
    }
    *out = v;
    return true;
}

// Reads exactly four comma-separated numbers, and writes *r only when all four are good.
bool ParseRect(const std::string& s, Rect* r)
{
    long long v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t comma = s.find(',', start);
        // The first three parts must end in a comma and the last must not. "1,2,3" fails at i = 2
        // because no comma is left, and "1,2,3,4,5" fails at i = 3 because one still is.
        if ((i < 3) != (comma != std::string::npos)) {
            return false;
        }
        std::string part = s.substr(start, i < 3 ? comma - start : std::string::npos);
        // A value the 32-bit record cannot hold is refused rather than cut.
        if (!ParseNumber(part, &v[i]) || v[i] < -0x80000000LL || v[i] > 0x7FFFFFFFLL) {
            return false;
        }
        // After the last part comma is npos and this wraps to 0, which does no harm because the
        // loop ends there.
        start = comma + 1;
    }
    *r = Rect{int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3])};
    return true;
}

// The position in names is the value stored in the pack, so the order of the list is part of the
// format: "loop-backward" and "4" both give 4.
bool ParseMode(const std::string& s, uint32_t* mode)
{
    static const char* names[] = {"once", "loop", "pingpong", "once-backward", "loop-backward", "pingpong-backward"};
    for (uint32_t i = 0; i < 6; ++i) {
        if (s == names[i]) {
            *mode = i;
            return true;
        }
    }
    long long v;
    if (ParseNumber(s, &v) && v >= 0 && v <= 5) {
        *mode = uint32_t(v);
        return true;
    }
    return false;
}

std::string Folder(const std::string& file)
{
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// An absolute path is kept; any other is taken from the folder of the source file. "img/a.png"
// named in "data/ui/menu.txt" gives "data/ui/img/a.png", and a source name without a slash leaves
// the path as it is.
std::string Resolve(const std::string& file, const std::string& path)
{
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    return Folder(file) + path;
}

// Call File for each source in turn, then Finish once. The name sets and the finished blocks live
// across files, so a name used again in another file is noticed. Errors are collected and reading
// goes on, so one run reports as many as it can.
class Parser {
public:
    Parser(FileReader reader, SourceResult* result) : read(reader), out(result) {}

    void File(const SourceFile& f)
    {
        std::istringstream in(f.text);
        std::string line;
        int number = 0;
        // Blank and comment lines are counted too, so the number in a message is the line's real
        // position in the file.
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            Line(f.name, number, Tokens(line));
        }
        // A block ends with its file; the next file has to start with a header line of its own.
        CloseBlock();
    }

    // ResolveForms must come first, since CheckIds goes through the forms it creates, and ok can
    // be set only after both have had their chance to add errors.
    void Finish()
    {
        ResolveForms();
        CheckIds();
        out->ok = out->errors.empty();
    }

private:
    void Error(const std::string& where, const std::string& message) { out->errors.push_back(where + ": " + message); }

    // Ends the open block, if there is one. An open sprite already sits at the end of out->sprites
    // and is only checked for frames, while a form is gathered in the member form and is kept only
    // by the push here. Calling it with no block open does nothing.
    void CloseBlock()
    {
        if (inSprite) {
            SourceSprite& s = out->sprites.back();
            if (s.sprite.frames.empty()) {
                Error(s.where, "sprite '" + s.name + "' has no frames");
            }
        }
        if (inForm) {
            forms.push_back(form);
        }
        inSprite = false;
        inForm = false;
    }

    void Line(const std::string& file, int number, const std::vector<std::string>& t)
    {
        if (t.empty()) {
            return;
        }
        const std::string where = file + ":" + std::to_string(number);
        const std::string& key = t[0];
        long long v = 0;
        if (key == "sprite" || key == "form") {
            // The old block is closed before the new header is checked. After a bad header no
            // block is open, so the lines below it are reported as outside a block and cannot end
            // up in the previous sprite or form.
            CloseBlock();
            if (t.size() != 3 || !ParseNumber(t[2], &v) || v < 0 || v > 0xFFFFFFFFll) {
                Error(where, "expected '" + key + " <name> <id>'");
                return;
            }
            if (key == "sprite") {
                // A repeated name is an error, but the block is still opened so that its own lines
                // get checked.
                if (!spriteNames.insert(t[1]).second) {
                    Error(where, "sprite name '" + t[1] + "' used twice");
                }
                SourceSprite s;
                s.name = t[1];
                s.sprite.id = uint32_t(v);
                s.where = where;
                out->sprites.push_back(s);
                inSprite = true;
            } else {
                if (!formNames.insert(t[1]).second) {
                    Error(where, "form name '" + t[1] + "' used twice");
                }
                // Starts from an empty form, so that no variants or controls of the previous one
                // carry over.
                form = PendingForm{};
                form.name = t[1];
                form.id = uint32_t(v);
                form.where = where;
                inForm = true;
            }
            // Image resolves the paths of the block's frame lines against this name.
            currentFile = file;
            return;
        }
        if (inSprite) {
            return SpriteLine(where, t);
        }
        if (inForm) {
            return FormLine(where, t);
        }
        Error(where, "'" + key + "' outside a sprite or form block");
    }

    // Fills the sprite opened last, which is the last element of out->sprites while inSprite
    // holds.
    void SpriteLine(const std::string& where, const std::vector<std::string>& t)
    {
        SourceSprite& s = out->sprites.back();
        long long v = 0;
        if (t[0] == "mode") {
            if (t.size() != 2 || !ParseMode(t[1], &s.sprite.playMode)) {
                Error(where, "unknown play mode");
            }
        } else if (t[0] == "ticks") {
            if (t.size() != 2 || !ParseNumber(t[1], &v) || v < 0 || v > 0xFFFFFFFFll) {
                Error(where, "expected 'ticks <n>'");
            } else {
                s.sprite.ticksPerFrame = uint32_t(v);
            }
        } else if (t[0] == "frame") {
            // Either two words, or four with "mask" as the third: "frame a.png" or "frame a.png
            // mask b.png".
            if (!(t.size() == 2 || (t.size() == 4 && t[2] == "mask"))) {
                Error(where, "expected 'frame <image> [mask <image>]'");
                return;
            }
            if (s.sprite.frames.size() >= MAX_FRAMES) {
                Error(where, "more than 80 frames");
                return;
            }
            Frame frame;
            ImageInfo image;
            // A frame whose image or mask is refused is not added. If it was the sprite's only
            // one, CloseBlock reports the sprite as having no frames as well.
            if (!Image(where, t[1], &frame.image, &image)) {
                return;
            }
            if (!s.sprite.frames.empty()) {
                // Every later frame is measured against the first one. The size is not stored with
                // the frame, so it is probed again from the encoded bytes.
                ImageInfo first = ProbeImage(s.sprite.frames.front().image);
                if (first.width != image.width || first.height != image.height) {
                    Error(where, "frame is " + Size(image) + ", the sprite's first frame " + Size(first));
                }
            }
            if (t.size() == 4) {
                ImageInfo mask;
                if (!Image(where, t[3], &frame.mask, &mask)) {
                    return;
                }
                if (mask.width != image.width || mask.height != image.height) {
                    Error(where, "mask is " + Size(mask) + ", its frame " + Size(image));
                }
            }
            s.sprite.frames.push_back(std::move(frame));
        } else {
            Error(where, "unknown sprite line '" + t[0] + "'");
        }
    }

    static std::string Size(const ImageInfo& i) { return std::to_string(i.width) + "x" + std::to_string(i.height); }

    // Reads one image file into *data and describes it in *info. False means an error has been
    // reported already, so the caller just drops the frame.
    bool Image(const std::string& where, const std::string& path, Bytes* data, ImageInfo* info)
    {
        const std::string full = Resolve(currentFile, path);
        if (!read(full, data)) {
            Error(where, "cannot read '" + full + "'");
            return false;
        }
        *info = ProbeImage(*data);
        if (!info->ok) {
            Error(where, "'" + full + "' is not a PNG or BMP image");
            return false;
        }
        if (info->interlaced) {
            Error(where, "'" + full + "' is interlaced; the game reads only non-interlaced PNGs");
            return false;
        }
        return true;
    }

    void FormLine(const std::string& where, const std::vector<std::string>& t)
    {
        long long v = 0;
        if (t[0] == "variants") {
            if (!form.controls.empty()) {
                Error(where, "'variants' must come before the controls");
            }
            // Numbers are added to those of an earlier 'variants' line. A variant given twice is
            // not refused here; it yields two forms with the same id, which CheckIds reports.
            for (size_t i = 1; i < t.size(); ++i) {
                if (!ParseNumber(t[i], &v) || v < 0 || v > 5) {
                    Error(where, "variant '" + t[i] + "' is not 0 to 5");
                } else {
                    form.variants.push_back(int(v));
                }
            }
            if (form.variants.empty()) {
                Error(where, "expected 'variants <v> ...'");
            }
            return;
        }
        if (t[0] != "control") {
            Error(where, "unknown form line '" + t[0] + "'");
            return;
        }
        if (t.size() < 4 || !ParseNumber(t[1], &v)) {
            Error(where, "expected 'control <id> <sprite> <x,y,w,h> [<variant>:<x,y,w,h> ...]'");
            return;
        }
        PendingControl c;
        c.id = int32_t(v);
        c.sprite = t[2];
        c.where = where;
        // Control ids have to count up from 0 in the order written: the third control line of a
        // form must carry the id 2. Every control that gets this far is stored, even after an
        // error, so the following ones are still compared with the right index.
        if (c.id != int32_t(form.controls.size())) {
            Error(where, "control id " + t[1] + " is not its record index " + std::to_string(form.controls.size()));
        }
        for (size_t i = 3; i < t.size(); ++i) {
            Rect r;
            // A colon marks a rectangle for one variant: "1:0,0,320,240" is for variant 1, while
            // "0,0,320,240" serves each variant that has none of its own.
            const size_t colon = t[i].find(':');
            if (colon == std::string::npos) {
                if (!ParseRect(t[i], &r)) {
                    Error(where, "bad rectangle '" + t[i] + "'");
                }
                c.hasDefault = true;
                c.def = r;
                continue;
            }
            if (!ParseNumber(t[i].substr(0, colon), &v) || v < 0 || v > 5 || !ParseRect(t[i].substr(colon + 1), &r)) {
                Error(where, "bad variant rectangle '" + t[i] + "'");
                continue;
            }
            c.perVariant[int(v)] = r;
        }
        // The control is stored all the same; the error alone makes the result fail.
        if (form.controls.size() >= MAX_CONTROLS) {
            Error(where, "more than 128 controls");
        }
        form.controls.push_back(c);
    }

    // Expands each pending form into one finished form per variant and replaces sprite names by
    // ids. It runs after all files are read, so a form may name a sprite that is described after
    // it.
    void ResolveForms()
    {
        std::map<std::string, uint32_t> spriteIds;
        for (const SourceSprite& s : out->sprites) {
            spriteIds[s.name] = s.sprite.id;
        }
        for (const PendingForm& pf : forms) {
            std::vector<int> variants = pf.variants;
            if (variants.empty()) {
                // -1 gives a form without variants its single pass. It can never match a key in
                // perVariant, as those are 0 to 5, so such a form takes its default rectangles.
                variants.push_back(-1);
            }
            for (int variant : variants) {
                SourceForm sf;
                sf.name = pf.name;
                sf.variant = variant;
                sf.where = pf.where;
                // Each variant is an item of its own at base id plus variant number: a form 0x100
                // with variants 0 and 2 takes the ids 0x100 and 0x102.
                sf.form.id = pf.id + uint32_t(variant < 0 ? 0 : variant);
                for (const PendingControl& pc : pf.controls) {
                    Control c;
                    c.controlId = pc.id;
                    // The variant's own rectangle wins over the default. With neither, the error
                    // is reported and the rectangle stays all zero.
                    auto own = pc.perVariant.find(variant);
                    Rect r{};
                    if (own != pc.perVariant.end()) {
                        r = own->second;
                    } else if (pc.hasDefault) {
                        r = pc.def;
                    } else {
                        Error(pc.where, "no rectangle for variant " + std::to_string(variant));
                    }
                    if (variant < 0 && !pc.perVariant.empty()) {
                        Error(pc.where, "variant rectangles in a form without 'variants'");
                    }
                    c.x = r.x;
                    c.y = r.y;
                    c.width = r.w;
                    c.height = r.h;
                    long long n = 0;
                    if (pc.sprite == "-") {
                        c.spriteId = -1;
                    } else if (spriteIds.count(pc.sprite)) {
                        // The signed field holds the same 32 bits as the id, so ids from
                        // 0x80000000 up appear negative here and are written out unchanged by
                        // EncodeForm.
                        c.spriteId = int32_t(spriteIds[pc.sprite]);
                    } else if (ParseNumber(pc.sprite, &n)) {
                        c.spriteId = int32_t(uint32_t(n));
                        bool known = false;
                        // An id given as a number must also belong to a sprite of this
                        // description.
                        for (const SourceSprite& s : out->sprites) {
                            known = known || s.sprite.id == uint32_t(n);
                        }
                        if (!known) {
                            Error(pc.where, "sprite " + pc.sprite + " is not in the pack");
                        }
                    } else {
                        Error(pc.where, "unknown sprite '" + pc.sprite + "'");
                    }
                    sf.form.controls.push_back(c);
                }
                out->forms.push_back(std::move(sf));
            }
        }
    }

    // Sprites and forms share one id space in the pack. Variants count with their computed ids, so
    // a form 0x10 with variant 3 collides with any item 0x13.
    void CheckIds()
    {
        std::map<uint32_t, std::string> seen;  // id -> what holds it
        auto claim = [&](uint32_t id, const std::string& what, const std::string& where) {
            std::ostringstream hex;
            hex << "0x" << std::hex << id;
            // As a control's signed sprite id this value would be -1, the mark for no sprite, so
            // no item may carry it.
            if (id == 0xFFFFFFFFu) {
                Error(where, what + " uses the id 0xffffffff, which means 'none'");
            }
            auto it = seen.find(id);
            if (it != seen.end()) {
                Error(where, what + " has the id " + hex.str() + " of " + it->second);
            } else {
                // Only the first holder is remembered, and later ones are reported against it.
                // Sprites are claimed first, so in a clash between the two kinds the error points
                // at the form.
                seen[id] = what;
            }
        };
        for (const SourceSprite& s : out->sprites) {
            claim(s.sprite.id, "sprite '" + s.name + "'", s.where);
        }
        for (const SourceForm& f : out->forms) {
            std::string what = "form '" + f.name + "'";
            if (f.variant >= 0) {
                what += " variant " + std::to_string(f.variant);
            }
            claim(f.form.id, what, f.where);
        }
    }

    FileReader read;
    // Not owned. It points at the result in ParseSources, which outlives the parser's work.
    SourceResult* out;
    std::vector<PendingForm> forms;
    PendingForm form;
    bool inSprite = false;
    bool inForm = false;
    std::string currentFile;
    std::set<std::string> spriteNames;
    std::set<std::string> formNames;
};

}  // namespace

// Reads all files before anything is resolved, so the order of the files does not matter for a
// form that names a sprite in another one. It does set the order of the items.
SourceResult ParseSources(const std::vector<SourceFile>& files, FileReader readFile)
{
    SourceResult result;
    Parser parser(readFile, &result);
    for (const SourceFile& f : files) {
        parser.File(f);
    }
    parser.Finish();
    return result;
}

// Does not look at source.ok. A result with errors still holds the sprites and forms that were
// read, some of them incomplete.
void AddToPack(const SourceResult& source, PackWriter* writer)
{
    for (const SourceSprite& s : source.sprites) {
        writer->AddSprite(s.sprite);
    }
    for (const SourceForm& f : source.forms) {
        writer->AddForm(f.form);
    }
}

}  // namespace packw
