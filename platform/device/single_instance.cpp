// Single instance across processes: each main window listens on a per-user abstract Unix socket named from its
// class and title; another copy connects to find it and sends the one request there is, "come to the front".
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/crt.h"
#include "platform/device/core_state.h"

namespace {

// The only request: anything else, or anything longer, is dropped.
const char RAISE_REQUEST[16] = {'M', 'I', 'N', 'D', 'S', 'P', 'R', 'I', 'N', 'T', '-', 'R', 'A', 'I', 'S', 'E'};
const size_t MAX_PENDING = 8;

struct Pending {
    int fd;
    size_t received;
};

struct Listener {
    int fd;
    std::vector<Pending> pending;
};

std::map<int, Listener> listeners;
int nextToken = 0;

std::string Fold(const std::u16string& name)
{
    std::u16string folded = name;
    for (char16_t& c : folded) {
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            c = char16_t(c + 32);
        }
    }
    return Utf16ToUtf8(folded.c_str());
}

socklen_t SocketAddress(const std::u16string& className, const std::u16string& title, sockaddr_un* address)
{
    // FNV-1a over both names keeps the socket name short whatever the names are. The lookup ignores case, as
    // the handheld's does, so the names are folded first.
    std::string key = Fold(className);
    key += '\0';
    key += Fold(title);
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char name[96];
    int n = std::snprintf(name, sizeof(name), "mindsprint-window-%u-%ld-%016llx", unsigned(getuid()),
                          PlatformTestScope(), static_cast<unsigned long long>(hash));
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    // A leading zero byte puts the name in the abstract namespace: no file to clean up after a crash.
    std::memcpy(address->sun_path + 1, name, size_t(n));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(n));
}

bool PeerIsSameUser(int fd)
{
    ucred cred = {};
    socklen_t length = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof(cred)) {
        return false;
    }
    return cred.uid == getuid();
}

// A connection to the other copy, or -1; the peer must belong to this user.
int Connect(const std::u16string& className, const std::u16string& title, bool* busy)
{
    *busy = false;
    sockaddr_un address;
    socklen_t length = SocketAddress(className, title, &address);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        *busy = errno == EAGAIN;
        close(fd);
        return -1;
    }
    if (!PeerIsSameUser(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

void ClosePending(Listener& listener)
{
    for (Pending& p : listener.pending) {
        close(p.fd);
    }
    listener.pending.clear();
}

}  // namespace

int InstanceListen(const std::u16string& className, const std::u16string& title)
{
    sockaddr_un address;
    socklen_t length = SocketAddress(className, title, &address);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // A name already taken means another copy has it: this window then simply cannot be found.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    int token = nextToken++;
    listeners[token] = Listener{fd, {}};
    return token;
}

void InstanceClose(int token)
{
    auto it = listeners.find(token);
    if (it == listeners.end()) {
        return;
    }
    ClosePending(it->second);
    close(it->second.fd);
    listeners.erase(it);
}

bool InstanceProbe(const std::u16string& className, const std::u16string& title)
{
    bool busy = false;
    int fd = Connect(className, title, &busy);
    if (fd < 0) {
        return busy;  // a full backlog still means somebody listens
    }
    close(fd);
    return true;
}

bool InstanceSendRaise(const std::u16string& className, const std::u16string& title)
{
    bool busy = false;
    int fd = Connect(className, title, &busy);
    if (fd < 0) {
        return false;
    }
    ssize_t sent = send(fd, RAISE_REQUEST, sizeof(RAISE_REQUEST), MSG_NOSIGNAL);
    close(fd);
    return sent == ssize_t(sizeof(RAISE_REQUEST));
}

int InstancePoll(void)
{
    int raised = 0;
    for (auto& entry : listeners) {
        Listener& listener = entry.second;
        for (;;) {
            int fd = accept4(listener.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                break;
            }
            if (!PeerIsSameUser(fd)) {
                close(fd);
                continue;
            }
            if (listener.pending.size() >= MAX_PENDING) {
                close(listener.pending.front().fd);
                listener.pending.erase(listener.pending.begin());
            }
            listener.pending.push_back(Pending{fd, 0});
        }
        for (size_t i = 0; i < listener.pending.size();) {
            Pending& p = listener.pending[i];
            char buffer[sizeof(RAISE_REQUEST)];
            ssize_t n = recv(p.fd, buffer, sizeof(RAISE_REQUEST) - p.received, 0);
            bool keep = false;
            if (n > 0) {
                if (std::memcmp(buffer, RAISE_REQUEST + p.received, size_t(n)) == 0) {
                    p.received += size_t(n);
                    if (p.received == sizeof(RAISE_REQUEST)) {
                        ++raised;
                    } else {
                        keep = true;
                    }
                }
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                keep = true;
            }
            if (keep) {
                ++i;
            } else {
                close(p.fd);
                listener.pending.erase(listener.pending.begin() + long(i));
            }
        }
    }
    return raised;
}
