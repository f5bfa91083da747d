// A proxy program run for a test: a temporary folder for its configuration,
// a free loopback port, the process started in the foreground, a bounded
// wait until it accepts connections, and kill + waitpid at the end.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace proxytest {

// The path of an installed program (PATH, then the system folders), or "".
inline std::string FindProgram(const std::string& name) {
    std::vector<std::string> dirs;
    if (const char* path = getenv("PATH")) {
        std::string all = path;
        size_t start = 0;
        for (;;) {
            const size_t colon = all.find(':', start);
            dirs.push_back(all.substr(start, colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    for (const char* d : {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/bin"})
        dirs.push_back(d);
    for (const auto& d : dirs) {
        const std::string full = d + "/" + name;
        if (!d.empty() && access(full.c_str(), X_OK) == 0) return full;
    }
    return "";
}

// A folder under /tmp for a proxy's configuration and logs, removed with
// the files named through it. (The files are named rather than listed: the
// thread sanitizer does not see the descriptor opendir takes.)
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/proxytest.XXXXXX";
        if (mkdtemp(tmpl) != nullptr) path_ = tmpl;
    }
    ~TempDir() {
        if (path_.empty()) return;
        for (const auto& name : names_) unlink((path_ + "/" + name).c_str());
        rmdir(path_.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of a file in the folder (removed with it).
    std::string Path(const std::string& name) const {
        names_.push_back(name);
        return path_ + "/" + name;
    }
    // Writes a file; its path.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string full = Path(name);
        std::ofstream(full) << text;
        return full;
    }

private:
    std::string path_;
    mutable std::vector<std::string> names_;
};

// A loopback port nothing listens on at this moment.
inline uint16_t FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// One connect attempt to 127.0.0.1:port.
inline bool AcceptsConnections(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(fd);
    return ok;
}

class ProxyProcess {
public:
    ProxyProcess() = default;
    ~ProxyProcess() { Stop(); }
    ProxyProcess(const ProxyProcess&) = delete;
    ProxyProcess& operator=(const ProxyProcess&) = delete;

    // Starts the program (argv[0] a full path) with its output going to
    // logPath and waits until it accepts connections on the port: false when
    // it exits first or the bound passes.
    bool Start(const std::vector<std::string>& argv, uint16_t port, const std::string& logPath,
               int boundMilliseconds = 10000) {
        Stop();
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log >= 0) {
                dup2(log, 1);
                dup2(log, 2);
            }
            setpgid(0, 0);
            execv(args[0], args.data());
            _exit(127);
        }
        port_ = port;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMilliseconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (AcceptsConnections(port)) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            poll(nullptr, 0, 10);  // the next connect attempt
        }
        return false;
    }

    // Ends the program (asked first, so that it ends and reaps the processes
    // it started; killed with its process group when it has not ended within
    // the bound) and reaps it.
    void Stop(int boundMilliseconds = 5000) {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        bool reaped = false;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMilliseconds);
        while (!reaped && std::chrono::steady_clock::now() < deadline) {
            reaped = waitpid(pid_, &status, WNOHANG) == pid_;
            if (!reaped) poll(nullptr, 0, 5);  // the next look
        }
        kill(-pid_, SIGKILL);
        if (!reaped) waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    uint16_t port() const { return port_; }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

}  // namespace proxytest
