// mindsprint-pack from end to end: a small text description with PNG frames is built into a pack, dumped and
// verified by the program itself; broken sources and packs make it fail with a message.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/pack_writer.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    // Stays -1 when the pipe cannot be opened or the command does not exit normally, so neither
    // passes for success.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// The command goes through the shell, so paths in the arguments must already be quoted, as Path
// does. The redirection comes last and sends stderr into the same pipe.
ToolRun RunTool(const std::string& arguments)
{
    const std::string command =
        "MINDSPRINT_BACKEND=headless '" MINDSPRINT_BINARY_DIR "/tools/mindsprint-pack' " + arguments + " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[512];
    size_t got = 0;
    // Reads to the end of the output before pclose: a tool still writing to a closed pipe would be
    // ended by a signal and its exit code lost.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, got);
    }
    const int status = pclose(pipe);
    // A program the shell cannot find gives exit code 127, so the failure cases need to check the
    // message as well as the code.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void WriteBytes(const fs::path& path, const packw::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::trunc);
    out << text;
}

packw::Bytes ReadBytes(const fs::path& path)
{
    packw::Bytes bytes;
    packw::ReadHostFile(path.string(), &bytes);
    return bytes;
}

// Little-endian; the caller makes sure that at + 3 is inside the buffer. Each byte is widened
// before the shift, since a promoted int shifted by 24 could reach the sign bit. The bytes 1C 01
// 00 00 give 284.
uint32_t WordAt(const packw::Bytes& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

packw::Bytes SolidPng(int w, int h, uint32_t colour)
{
    return packw::EncodePng(w, h, std::vector<uint32_t>(size_t(w * h), colour));
}

// One sprite of two 3 x 2 frames (the second with a mask) and a form of two controls for variant 1.
const char* const SOURCE =
    "# a screen\n"
    "sprite icons 0x01000001\n"
    "  mode loop\n"
    "  ticks 500\n"
    "  frame art/red.png\n"
    "  frame art/blue.png mask art/grey.png\n"
    "form main 0x6000350\n"
    "  variants 1\n"
    "  control 0 icons 0,0,239,319\n"
    "  control 1 -     5,6,7,8\n";

class PackToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side apart; a directory left under
        // the same id is removed first.
        dir = fs::path(::testing::TempDir()) / ("pack-tool-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "art");
        WriteBytes(dir / "art/red.png", SolidPng(3, 2, 0x0000FF));
        WriteBytes(dir / "art/blue.png", SolidPng(3, 2, 0xFF0000));
        WriteBytes(dir / "art/grey.png", SolidPng(3, 2, 0x808080));
        WriteText(dir / "screen.pack", SOURCE);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Wrapped in single quotes, ready for the shell command in RunTool.
    std::string Path(const std::string& name) const { return "'" + (dir / name).string() + "'"; }
    fs::path dir;
};

TEST_F(PackToolTest, BuildsDumpsAndVerifiesAPack)
{
    const ToolRun build = RunTool("build -o " + Path("pack.dat") + " " + Path("screen.pack"));
    ASSERT_EQ(build.exitCode, 0) << build.output;
    EXPECT_NE(build.output.find("1 forms, 1 sprites"), std::string::npos) << build.output;

    const ToolRun dump = RunTool("dump " + Path("pack.dat"));
    EXPECT_EQ(dump.exitCode, 0) << dump.output;
    // Each fragment is looked up on its own, so their order is not checked. The index at 284 has
    // two entries of 12 bytes, which puts the first item at 308. The form appears as 0x06000351,
    // its base plus variant 1.
    for (const char* line :
         {"2 entries, index at 284", "entry 0x01000001 value 0 offset 308 ",
          "sprite, mode loop, 500 ticks per frame, 2 frames", "  frame 0: png 3x2\n", "  frame 1: png 3x2, mask 3x2\n",
          "entry 0x06000351 value 0 ", "form, 2 controls", "  control 0 at 0,0 size 239x319 sprite 0x01000001\n",
          "  control 1 at 5,6 size 7x8 no sprite\n"}) {
        EXPECT_NE(dump.output.find(line), std::string::npos) << "missing \"" << line << "\" in\n" << dump.output;
    }

    const ToolRun verify = RunTool("verify " + Path("pack.dat"));
    EXPECT_EQ(verify.exitCode, 0) << verify.output;
    EXPECT_NE(verify.output.find("1 forms, 1 sprites, 2 frames checked, 0 problems"), std::string::npos)
        << verify.output;
}

TEST_F(PackToolTest, BrokenSourcesAndPacksFailWithAMessage)
{
    ASSERT_EQ(RunTool("build -o " + Path("good.dat") + " " + Path("screen.pack")).exitCode, 0);
    const packw::Bytes good = ReadBytes(dir / "good.dat");
    // The file must reach past the index and its two entries before the fixed offsets below are
    // read.
    ASSERT_GT(good.size(), 284u + 24u);
    // The sprite is the first item: its first frame's image length lies past the item's end.
    packw::Bytes lying = good;
    // An index entry holds the id at byte 0 and the item's offset at byte 8.
    const uint32_t spriteAt = WordAt(good, 284 + 8);
    ASSERT_EQ(WordAt(good, 284), 0x01000001u);
    // The last byte of a little-endian length is its highest, so 0x40 here claims at least
    // 0x40000000 bytes.
    lying[spriteAt + 4 + 12 + 3] = 0x40;
    WriteBytes(dir / "lying.dat", lying);
    // The file ends inside the form's records.
    WriteBytes(dir / "short.dat", packw::Bytes(good.begin(), good.end() - 10));
    WriteText(dir / "bad.pack", std::string(SOURCE) + "  control 5 - 0,0,1,1\n");

    struct Case {
        const char* what;
        std::string arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a control id that is not its index", "build -o " + Path("bad.dat") + " " + Path("bad.pack"),
         (dir / "bad.pack").string() + ":11: control id 5 is not its record index 2"},
        {"a missing source", "build -o " + Path("none.dat") + " " + Path("none.pack"), "cannot read the file"},
        {"verify: a sprite whose frame runs past its item", "verify " + Path("lying.dat"),
         "sprite 0x01000001: does not load"},
        {"dump: the same sprite", "dump " + Path("lying.dat"), "neither a form nor a sprite"},
        {"verify: an item past the end of the file", "verify " + Path("short.dat"), "item 0x06000351"},
        {"dump: the same item", "dump " + Path("short.dat"), "BROKEN"},
        {"verify: not a pack", "verify " + Path("screen.pack"), "the game's reader does not open it"},
        {"no command", "", "usage:"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << ": expected \"" << c.message << "\" in\n"
                                                                 << run.output;
    }
    // SetUp empties the directory, so bad.dat could come from nothing but the failed build.
    EXPECT_FALSE(fs::exists(dir / "bad.dat")) << "a failed build writes nothing";
}

}  // namespace
