// The program as a desktop process: each kind of start, run as a real process in a folder of its own, ends with the
// exit status and the stderr lines a script or a launcher relies on, and a failed start leaves no registry file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/x_server.h"

namespace {

const char* const DATA_FILES[] = {"MindSprint.dat", "dictionary.ini", "sfx.dat"};

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in.good() && out.good();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder holding the program and the data files that are not left out.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::vector<std::string>& leftOut)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mindsprint-start-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {
            return;
        }
        path = name.data();
        const std::string bin = std::string(MINDSPRINT_BINARY_DIR) + "/bin/";
        ok = CopyFile(bin + "mindsprint", path + "/mindsprint") && chmod((path + "/mindsprint").c_str(), 0755) == 0;
        for (const char* file : DATA_FILES) {
            bool wanted = true;
            for (const std::string& out : leftOut) {
                wanted = wanted && out != file;
            }
            if (wanted) {
                ok = ok && CopyFile(bin + file, path + "/" + file);
            }
        }
    }
    ~ProgramFolder()
    {
        if (!path.empty()) {
            std::string command = "rm -rf '" + path + "'";
            [[maybe_unused]] int ignored = std::system(command.c_str());
        }
    }
    std::string path;
    bool ok = false;
};

// One run of the program; its stderr goes to a file of its own.
class Program {
public:
    Program(const ProgramFolder& folder, const std::string& name, const std::vector<std::string>& environment)
    {
        errPath = folder.path + "/" + name + ".stderr";
        pid = fork();
        if (pid == 0) {
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int nothing = open("/dev/null", O_RDONLY);
            if (err < 0 || nothing < 0) {
                _exit(126);
            }
            dup2(err, STDERR_FILENO);
            dup2(nothing, STDIN_FILENO);
            dup2(err, STDOUT_FILENO);
            setenv("HOME", folder.path.c_str(), 1);
            setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
            setenv("MINDSPRINT_REGISTRY", (folder.path + "/registry").c_str(), 1);
            setenv("MINDSPRINT_BACKEND", "headless", 1);
            // Apart from the programs of other tests running side by side; the copies of this test share it.
            setenv("MINDSPRINT_INSTANCE_SCOPE", std::to_string(getppid()).c_str(), 1);
            for (const std::string& variable : environment) {
                const size_t equals = variable.find('=');
                setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
            }
            const std::string program = folder.path + "/mindsprint";
            execl(program.c_str(), "mindsprint", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // The exit status, or -1 when the program did not end by itself within the safeguard (then it is killed).
    int Wait()
    {
        for (int i = 0; i < 6000 && pid > 0; ++i) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    void Terminate() const { kill(pid, SIGTERM); }
    std::string Errors() const { return ReadText(errPath); }

private:
    pid_t pid = -1;
    std::string errPath;
};

// The settings file appears when the start has loaded the data: from then on the frame loop runs.
bool WaitUntilStarted(const ProgramFolder& folder)
{
    for (int i = 0; i < 6000; ++i) {
        if (Exists(folder.path + "/MindSprint.cfg")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string CannotStart(const char* file)
{
    return std::string("MindSprint: cannot start: \"") + file + "\" is missing or unreadable\n";
}

// One test, so that no two copies of the program ever run side by side and find each other.
TEST(ProgramStartTest, EachStartEndsWithItsStatusAndItsLines)
{
    struct Start {
        const char* what;
        std::vector<std::string> leftOut;
        bool closed;  // runs until asked to close, as closing its window does
        int status;
        std::string errors;
        bool registryFile;
    };
    const Start starts[] = {
        {"data present, the window closed", {}, true, 0, "", true},
        {"pack missing", {"MindSprint.dat"}, false, 1, CannotStart("MindSprint.dat"), false},
        {"dictionary missing", {"dictionary.ini"}, false, 1, CannotStart("dictionary.ini"), false},
        {"sounds missing", {"sfx.dat"}, false, 1, CannotStart("sfx.dat"), false},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.what);
        ProgramFolder folder(s.leftOut);
        ASSERT_TRUE(folder.ok);
        Program program(folder, "run", {});
        if (s.closed) {
            ASSERT_TRUE(WaitUntilStarted(folder));
            program.Terminate();
        }
        EXPECT_EQ(program.Wait(), s.status);
        EXPECT_EQ(program.Errors(), s.errors);
        EXPECT_EQ(Exists(folder.path + "/registry"), s.registryFile);
    }

    {
        SCOPED_TRACE("a second copy brings the first forward");
        ProgramFolder folder({});
        ASSERT_TRUE(folder.ok);
        Program first(folder, "first", {});
        ASSERT_TRUE(WaitUntilStarted(folder));
        Program second(folder, "second", {});
        EXPECT_EQ(second.Wait(), 0);
        EXPECT_EQ(second.Errors(), "");
        first.Terminate();
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_EQ(first.Errors(), "");
    }

    // In a window, with an audio driver that finds no device and says so in its own words on stderr.
    harness::XServer server;
    if (!server.Start()) {
        GTEST_SKIP() << "no Xvfb (not installed, or it did not start)";
    }
    struct Silent {
        const char* what;
        std::vector<std::string> environment;
    };
    const Silent silent[] = {
        {"ALSA without its device", {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:77,0", "ALSA_CARD=77"}},
        {"no such audio driver", {"SDL_AUDIODRIVER=no-such-driver"}},
    };
    for (const Silent& s : silent) {
        SCOPED_TRACE(s.what);
        ProgramFolder folder({});
        ASSERT_TRUE(folder.ok);
        std::vector<std::string> environment = s.environment;
        environment.push_back("DISPLAY=" + server.Display());
        environment.push_back("MINDSPRINT_BACKEND=sdl");
        environment.push_back("SDL_VIDEODRIVER=x11");
        // D-Bus, which SDL opens for the screen saver, keeps a buffer until video quits; it stays up to the end.
        std::ofstream(folder.path + "/leaks.supp") << "leak:libdbus-1.so\n";
        environment.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" + folder.path + "/leaks.supp");
        Program program(folder, "run", environment);
        ASSERT_TRUE(WaitUntilStarted(folder));
        program.Terminate();
        EXPECT_EQ(program.Wait(), 0);
        EXPECT_EQ(program.Errors(), "mindsprint: no sound device: playing silent\n");
    }
    server.Stop();

    {
        SCOPED_TRACE("the display goes away under a running game");
        harness::XServer lost;
        ASSERT_TRUE(lost.Start());
        ProgramFolder folder({});
        ASSERT_TRUE(folder.ok);
        Program program(
            folder, "run",
            {"DISPLAY=" + lost.Display(), "MINDSPRINT_BACKEND=sdl", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(WaitUntilStarted(folder));
        lost.Stop();
        const int status = program.Wait();
        EXPECT_NE(status, -1) << "the program went on after its display was gone";
        EXPECT_NE(status, 0);
    }
}

}  // namespace
