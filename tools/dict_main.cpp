// mindsprint-dict: compiles the text sources into dictionary.ini.
// Usage: mindsprint-dict OUTPUT [SOURCE...]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/dictionary_compiler.h"

// Reads each source whole and in binary mode, so its line ends reach the compiler unchanged,
// compiles them all in one call in argument order, and exits with 2 for bad usage or 1 for a
// failed read, compile or write.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: mindsprint-dict OUTPUT [SOURCE...]\n";
        return 2;
    }
    std::vector<dictc::SourceFile> sources;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << argv[i] << ": cannot read\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        sources.push_back({argv[i], text.str()});
    }
    dictc::Result result = dictc::Compile(sources);
    for (const std::string& e : result.errors) {
        std::cerr << e << "\n";
    }
    if (!result.ok) {
        return 1;
    }
    // The target is replaced only by the rename, after the end of the inner scope has closed the
    // temporary file's stream.
    std::string temp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(result.output.data(), (std::streamsize)result.output.size());
        if (!out) {
            std::cerr << argv[1] << ": cannot write\n";
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[1]) != 0) {
        std::cerr << argv[1] << ": cannot write\n";
        return 1;
    }
    return 0;
}
