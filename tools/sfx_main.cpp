// mindsprint-sfx: synthesises the five sound effects and packs them into the sound archive.
// Usage: mindsprint-sfx OUTPUT [--wav-dir DIR]   (--wav-dir also writes each effect as a WAV file, to listen to)
#include <fstream>
#include <iostream>
#include <string>

#include "tools/archive_writer.h"
#include "tools/sfx_synth.h"

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--wav-dir")) {
        std::cerr << "usage: mindsprint-sfx OUTPUT [--wav-dir DIR]\n";
        return 2;
    }
    archive::ArchiveWriter writer;
    for (const sfx::Effect& effect : sfx::SynthesiseEffects()) {
        // The loop and the ticks are tiny; the chimes compress well.
        bool packed = effect.wav.size() > 8192;
        if (!writer.Add(effect.path, effect.wav, packed)) {
            std::cerr << "cannot add " << effect.path << "\n";
            return 1;
        }
        if (argc == 4) {
            std::ofstream out(std::string(argv[3]) + effect.path, std::ios::binary | std::ios::trunc);
            out.write(effect.wav.data(), (std::streamsize)effect.wav.size());
        }
    }
    std::string error;
    if (!writer.WriteFile(argv[1], error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
