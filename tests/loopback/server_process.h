// The loopback server program run as a child process for a test: started
// with its arguments, its ports line read from its output within a bound,
// stopped with a signal and its exit status taken. Each has a scratch
// folder of its own, removed with it: the test's data folder goes there
// (--data DataFolder()), and so does any folder the program makes in its
// temporary folder (its TMPDIR), so that no run leaves one behind.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "wait_until.h"

namespace serverprocess {

// A loopback port another socket listens on, for a server that must fail
// to start on it.
class TakenPort {
public:
    TakenPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(a);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && listen(fd_, 1) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~TakenPort() { close(fd_); }
    TakenPort(const TakenPort&) = delete;
    TakenPort& operator=(const TakenPort&) = delete;
    // 0 when no port could be taken.
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the program with the arguments; its standard output comes to
    // this object, its errors go to the test's unless capture_errors (then
    // Errors() has them). Each of extra_environment ("NAME=value") takes
    // the place of the test's variable of that name.
    bool Start(const std::vector<std::string>& arguments, bool capture_errors = false,
               const std::vector<std::string>& extra_environment = {}) {
        std::vector<std::string> all = {LOOPBACK_SERVER_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The environment is made before the fork: the child only execs.
        std::vector<std::string> variables = extra_environment;
        bool tmpdir = false;
        for (const std::string& extra : extra_environment) tmpdir |= extra.rfind("TMPDIR=", 0) == 0;
        if (!tmpdir) variables.push_back("TMPDIR=" + scratch_.Path());
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string variable = *e;
            bool replaced = variable.rfind("TMPDIR=", 0) == 0;
            for (const std::string& extra : extra_environment)
                replaced = replaced || variable.compare(0, extra.find('=') + 1, extra, 0,
                                                        extra.find('=') + 1) == 0;
            if (!replaced) variables.push_back(variable);
        }
        std::vector<char*> envp;
        for (auto& v : variables) envp.push_back(v.data());
        envp.push_back(nullptr);
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        int errs[2] = {-1, -1};
        if (capture_errors && pipe2(errs, O_CLOEXEC) != 0) return false;
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            dup2(fds[1], 1);
            if (errs[1] >= 0) dup2(errs[1], 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
        if (errs[1] >= 0) close(errs[1]);
        err_ = errs[0];
        return true;
    }

    // Everything the program wrote to its standard error, once it has
    // ended (started with capture_errors).
    std::string Errors() {
        std::string text;
        char chunk[512];
        ssize_t n;
        while (err_ >= 0 && (n = read(err_, chunk, sizeof(chunk))) > 0)
            text.append(chunk, static_cast<size_t>(n));
        return text;
    }

    // What the program has written to its standard error so far (started
    // with capture_errors), without waiting for more.
    std::string ErrorsSoFar() {
        std::string text;
        char chunk[512];
        for (;;) {
            pollfd p{err_, POLLIN, 0};
            if (err_ < 0 || poll(&p, 1, 0) <= 0) break;
            const ssize_t n = read(err_, chunk, sizeof(chunk));
            if (n <= 0) break;
            text.append(chunk, static_cast<size_t>(n));
        }
        return text;
    }

    // The next line of its output (without the newline); false at its end
    // or when none comes within the bound.
    bool ReadLine(std::string* line, int milliseconds = 20000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                *line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
            char chunk[512];
            const ssize_t n = read(out_, chunk, sizeof(chunk));
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Reads the ports line "listening inet=P http=P data=F"; false when the
    // first line is not of that form.
    bool ReadPorts() {
        std::string line;
        if (!ReadLine(&line)) return false;
        unsigned inet = 0, http = 0;
        char data[512] = {};
        if (std::sscanf(line.c_str(), "listening inet=%u http=%u data=%511[^\n]", &inet, &http,
                        data) != 3 ||
            inet == 0 || inet > 65535 || http == 0 || http > 65535)
            return false;
        inet_port_ = static_cast<uint16_t>(inet);
        http_port_ = static_cast<uint16_t>(http);
        data_ = data;
        return true;
    }

    // Sends the signal and waits (within the bound) for the program to end:
    // its exit code, or -1 when it did not end by itself (then it is killed)
    // or ended by a signal.
    int Stop(int signal = SIGTERM, int milliseconds = 20000) {
        if (pid_ <= 0) return -1;
        if (signal != 0) kill(pid_, signal);
        return Wait(milliseconds);
    }

    // Waits for the program to end by itself; as Stop.
    int Wait(int milliseconds = 20000) {
        int status = 0;
        if (testsupport::WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                                   std::chrono::milliseconds(milliseconds))) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
    }

    // A field of /proc/<pid>/status in kB ("VmRSS", "VmHWM"); -1 if absent.
    long StatusKb(const std::string& field) const {
        FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/status").c_str(), "r");
        if (f == nullptr) return -1;
        char line[256];
        long value = -1;
        while (std::fgets(line, sizeof(line), f) != nullptr)
            if (std::string(line).compare(0, field.size() + 1, field + ":") == 0)
                value = std::strtol(line + field.size() + 1, nullptr, 10);
        std::fclose(f);
        return value;
    }
    // CPU time (user + system) of the program so far, in milliseconds.
    long CpuMillis() const {
        FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
        if (f == nullptr) return -1;
        char text[1024] = {};
        const size_t n = std::fread(text, 1, sizeof(text) - 1, f);
        std::fclose(f);
        const char* p = std::strrchr(text, ')');  // after the program's name
        if (n == 0 || p == nullptr) return -1;
        unsigned long utime = 0, stime = 0;
        if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                        &stime) != 2)
            return -1;
        return static_cast<long>((utime + stime) * 1000 / sysconf(_SC_CLK_TCK));
    }

    pid_t pid() const { return pid_; }
    uint16_t inet_port() const { return inet_port_; }
    uint16_t http_port() const { return http_port_; }
    const std::string& data() const { return data_; }
    // A data folder inside this object's scratch folder (made by the
    // program).
    std::string DataFolder() const { return scratch_.Path() + "/data"; }

private:
    TempFolder scratch_;  // removed once the destructor has ended the program
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string buffer_;
    uint16_t inet_port_ = 0;
    uint16_t http_port_ = 0;
    std::string data_;
};

}  // namespace serverprocess
