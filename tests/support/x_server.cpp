// An X server of the test's own: Xvfb started on a free display, stopped at the end.
#include "tests/support/x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace harness {

namespace {

std::string FindXvfb()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The last directory has no colon after it, so its end is the string's end and the next start
    // lies past it: "/usr/bin:/bin" tries 0 to 8, then 9 to 13, and stops at 14.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

}  // namespace

bool XServer::Start()
{
    std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // With this copy open, the read below would never see the end of the pipe if the child died,
    // and poll would wait out its limit.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    // A safeguard against a server that never comes up, not a measurement.
    std::string number;
    pollfd p = {fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        Stop();
        return false;
    }
    display = ":" + number;
    return true;
}

void XServer::Stop()
{
    // Stop may run twice: pid is -1 after the first, and kill with -1 would signal every process
    // it may reach.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

}  // namespace harness
