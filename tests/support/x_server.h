// An X server of the test's own (Xvfb on a free display), for the tests that need a real window.
#pragma once

#include <string>

#include <sys/types.h>

namespace harness {

// Xvfb picks a free display and tells its number through a pipe; Start is false when Xvfb is missing or silent.
class XServer {
public:
    bool Start();
    void Stop();
    const std::string& Display() const { return display; }

private:
    pid_t pid = -1;
    std::string display;
};

}  // namespace harness
