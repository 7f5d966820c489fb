// Checks a data pack with the game's own readers: opens it with ResourcePack, loads every form with FormTable and
// every sprite with SpriteBank on a headless display, and reports what fails.
#pragma once

#include <string>

namespace packw {

// 0 when every item loads; prints one line per problem to stderr.
int VerifyPack(const std::string& path);

}  // namespace packw
