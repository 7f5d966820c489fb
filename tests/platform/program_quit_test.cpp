// The program as a player ends it: a closed window, Ctrl-C in the terminal and SIGTERM all end the game through
// its normal exit, so the progress is saved; the headless back-end does the same on SIGTERM and SIGINT. Real
// processes of the built program, each in a folder of its own (the window ones on an Xvfb of their own).
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace {

const char* const PROGRAM_FILES[] = {"mindsprint", "MindSprint.dat", "dictionary.ini", "sfx.dat"};

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

bool CopyFile(const std::string& from, const std::string& to)
{
    if (link(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in && out && chmod(to.c_str(), 0755) == 0;
}

// Abstract sockets, which the single-instance check uses, belong to a network namespace: a namespace of its own
// keeps the program from meeting copies that other tests run at the same time.
void OwnNetworkNamespace()
{
    if (unshare(CLONE_NEWNET) == 0) {
        return;
    }
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        return;
    }
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
}

// An X server of our own: Xvfb picks a free display and tells us its number through a pipe.
class XServer {
public:
    ~XServer() { Stop(); }
    bool Start()
    {
        std::string xvfb = FindOnPath("Xvfb");
        int fds[2];
        if (xvfb.empty() || pipe(fds) != 0) {
            return false;
        }
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p = {fds[0], POLLIN, 0};
        // A safeguard against a server that never comes up, not a measurement.
        while (pid > 0 && poll(&p, 1, 20000) > 0) {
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
    void Stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    const std::string& Display() const { return display; }

private:
    pid_t pid = -1;
    std::string display;
};

// The window manager's close, as a desktop sends it: WM_DELETE_WINDOW to every top-level window of the display.
// libX11 is loaded here, so that the tests need no X headers or link of their own.
bool CloseWindows(const std::string& display)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) {
        return false;
    }
    using Display = void;
    using Window = unsigned long;
    using Atom = unsigned long;
    struct ClientMessage {
        int type;
        unsigned long serial;
        int sendEvent;
        Display* display;
        Window window;
        Atom messageType;
        int format;
        long data[5];
    };
    union Event {
        int type;
        ClientMessage client;
        long pad[24];
    };
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto root = reinterpret_cast<Window (*)(Display*)>(dlsym(x11, "XDefaultRootWindow"));
    auto intern = reinterpret_cast<Atom (*)(Display*, const char*, int)>(dlsym(x11, "XInternAtom"));
    auto query =
        reinterpret_cast<int (*)(Display*, Window, Window*, Window*, Window**, unsigned*)>(dlsym(x11, "XQueryTree"));
    auto send = reinterpret_cast<int (*)(Display*, Window, int, long, Event*)>(dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
    auto release = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFree"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    Display* d =
        open && root && intern && query && send && flush && release && closeDisplay ? open(display.c_str()) : nullptr;
    if (!d) {
        dlclose(x11);
        return false;
    }
    Window rootWindow = root(d);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool sent = false;
    if (query(d, rootWindow, &rootWindow, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            Event e = {};
            e.client.type = 33;  // ClientMessage
            e.client.window = children[i];
            e.client.messageType = intern(d, "WM_PROTOCOLS", 0);
            e.client.format = 32;
            e.client.data[0] = long(intern(d, "WM_DELETE_WINDOW", 0));
            e.client.data[1] = 0;  // CurrentTime
            sent = send(d, children[i], 0, 0, &e) != 0 || sent;
        }
        if (children) {
            release(children);
        }
    }
    flush(d);
    closeDisplay(d);
    dlclose(x11);
    return sent;
}

int32_t RunCounter(const std::vector<uint8_t>& settings)
{
    const size_t at = 4 + 4608;
    if (settings.size() < at + 4) {
        return -1;
    }
    return int32_t(settings[at] | (settings[at + 1] << 8) | (settings[at + 2] << 16) |
                   (uint32_t(settings[at + 3]) << 24));
}

// Whether the process has that file open.
bool HoldsFile(pid_t pid, const std::string& path)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
    for (int fd = 0; fd < 256; ++fd) {
        char target[4096];
        ssize_t n = readlink((fds + std::to_string(fd)).c_str(), target, sizeof(target) - 1);
        if (n > 0 && std::string(target, size_t(n)) == path) {
            return true;
        }
    }
    return false;
}

enum Ending { END_SIGTERM, END_SIGINT, END_CLOSE };

class ProgramQuitTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string bin = std::string(MINDSPRINT_BINARY_DIR) + "/bin/";
        for (const char* name : PROGRAM_FILES) {
            ASSERT_TRUE(CopyFile(bin + name, folder.File(name))) << name;
        }
    }

    // Starts the program, waits until its start has made the settings file, ends it; its exit status (-1 when a
    // signal ended it) and what it wrote on stderr.
    int Run(const std::string& backend, const std::string& display, Ending ending, std::string* said)
    {
        const std::string settings = folder.File("MindSprint.cfg");
        pid_t pid = fork();
        if (pid == 0) {
            OwnNetworkNamespace();
            setenv("MINDSPRINT_BACKEND", backend.c_str(), 1);
            // Apart from the programs of other tests running side by side.
            setenv("MINDSPRINT_INSTANCE_SCOPE", std::to_string(getppid()).c_str(), 1);
            setenv("MINDSPRINT_REGISTRY", folder.File("registry").c_str(), 1);
            setenv("HOME", folder.Path().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // D-Bus, which SDL opens for the screen saver, keeps a buffer until its own shutdown.
            std::ofstream(folder.File("leaks")) << "leak:libdbus-1.so\n";
            const std::string lsan = "suppressions=" + folder.File("leaks");
            setenv("LSAN_OPTIONS", lsan.c_str(), 1);
            if (display.empty()) {
                unsetenv("DISPLAY");
            } else {
                setenv("DISPLAY", display.c_str(), 1);
                setenv("SDL_VIDEODRIVER", "x11", 1);
            }
            unsetenv("WAYLAND_DISPLAY");
            int err = open(folder.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            // The program must see the signals with their default handling, as a shell starts it.
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            const std::string program = folder.File("mindsprint");
            execl(program.c_str(), "mindsprint", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0) {
            return -2;
        }
        // Running once the start holds the settings file open (a safeguard of 60 s, not a measurement).
        for (int i = 0; i < 600 && !HoldsFile(pid, settings) && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
            usleep(100000);
        }
        // The frame loop is running a moment after resources were made; give it that moment.
        usleep(300000);
        if (ending == END_CLOSE) {
            CloseWindows(display);
        } else {
            kill(pid, ending == END_SIGTERM ? SIGTERM : SIGINT);
        }
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 600 && done == 0; ++i) {
            done = waitpid(pid, &status, WNOHANG);
            if (done == 0) {
                usleep(100000);
            }
        }
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        std::vector<uint8_t> text = harness::ReadBytes(folder.File("stderr"));
        *said = std::string(text.begin(), text.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    harness::TempFolder folder;
};

struct Case {
    const char* what;
    Ending ending;
};

const Case HEADLESS_CASES[] = {{"SIGTERM", END_SIGTERM}, {"SIGINT", END_SIGINT}};
const Case WINDOW_CASES[] = {{"the window closed", END_CLOSE}, {"SIGTERM", END_SIGTERM}, {"Ctrl-C", END_SIGINT}};

TEST_F(ProgramQuitTest, HeadlessRunsEndedBySignalsSaveTheirProgress)
{
    int32_t expected = 0;
    for (const Case& c : HEADLESS_CASES) {
        SCOPED_TRACE(c.what);
        std::string said;
        EXPECT_EQ(Run("headless", "", c.ending, &said), 0) << said;
        // The start raised the count and the normal exit saved it.
        EXPECT_EQ(RunCounter(harness::ReadBytes(folder.File("MindSprint.cfg"))), ++expected) << said;
    }
}

TEST_F(ProgramQuitTest, AWindowClosedOrSignalledSavesItsProgress)
{
    XServer server;
    if (!server.Start()) {
        GTEST_SKIP() << "no Xvfb (not installed, or it did not start)";
    }
    int32_t expected = 0;
    for (const Case& c : WINDOW_CASES) {
        SCOPED_TRACE(c.what);
        std::string said;
        EXPECT_EQ(Run("sdl", server.Display(), c.ending, &said), 0) << said;
        EXPECT_EQ(RunCounter(harness::ReadBytes(folder.File("MindSprint.cfg"))), ++expected) << said;
    }
}

}  // namespace
