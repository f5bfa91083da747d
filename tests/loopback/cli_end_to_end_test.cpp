// End to end: the loopback server program and roved-cli, two processes over
// real sockets. roved-cli drives the engine and the protocol families
// through their public interfaces; every step is checked from its output,
// and the failures a user meets (a wrong password, a refused or silent
// server, a wrong command line) end with their exit code and a clear line.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <iterator>
#include <string>
#include <vector>

#include "server_process.h"
#include "temp_folder.h"
#include "wait_until.h"

namespace {

using serverprocess::ServerProcess;

struct CliRun {
    int exit_code = -1;  // -1: killed at the bound or ended by a signal
    std::string output;
};

// A roved-cli process started with the arguments (and the environment
// entries); its standard output comes to this side through a pipe.
struct CliProcess {
    pid_t pid = -1;
    int out = -1;
};

CliProcess StartCli(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& env = {}) {
    CliProcess process;
    std::vector<std::string> all = {ROVED_CLI_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return process;
    process.pid = fork();
    if (process.pid < 0) return process;
    if (process.pid == 0) {
        dup2(fds[1], 1);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    process.out = fds[0];
    return process;
}

// Collects the started process's output until it ends, within the bound.
// The raw wait status goes to *status when given.
CliRun FinishCli(CliProcess process, int milliseconds = 60000, int* wait_status = nullptr) {
    CliRun run;
    if (process.pid < 0) return run;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p{process.out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char chunk[1024];
        const ssize_t n = read(process.out, chunk, sizeof(chunk));
        if (n <= 0) break;
        run.output.append(chunk, static_cast<size_t>(n));
    }
    close(process.out);
    int status = 0;
    if (waitpid(process.pid, &status, WNOHANG) != process.pid) {
        // Output closed or the bound passed: give it the rest of the bound.
        while (std::chrono::steady_clock::now() < deadline &&
               waitpid(process.pid, &status, WNOHANG) != process.pid)
            poll(nullptr, 0, 5);
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(process.pid, SIGKILL);
            waitpid(process.pid, &status, 0);
            return run;
        }
    }
    if (wait_status != nullptr) *wait_status = status;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs roved-cli with the arguments (and the environment entries), within
// the bound; its standard output is collected.
CliRun RunCli(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {},
              int milliseconds = 60000) {
    return FinishCli(StartCli(arguments, env), milliseconds);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        lines.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return lines;
}

// The step's line: "  <ok|FAILED> <name padded> <ms> ms  <detail>"; empty
// when the step has none.
std::string StepLine(const std::string& output, const std::string& name) {
    for (const std::string& line : Lines(output)) {
        for (const char* mark : {"  ok     ", "  FAILED "}) {
            const std::string head = std::string(mark) + name + " ";
            if (line.compare(0, head.size(), head) == 0) return line;
        }
    }
    return {};
}

bool Passed(const std::string& line) { return line.compare(0, 5, "  ok ") == 0; }

std::vector<std::string> CliArguments(const ServerProcess& server,
                                      const std::vector<std::string>& more = {}) {
    std::vector<std::string> a = {"--inet-port",   std::to_string(server.inet_port()),
                                  "--http-port",   std::to_string(server.http_port()),
                                  "--cert-folder", server.data()};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

TEST(CliEndToEnd, EveryStepPassesAgainstTheServerProgram) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", server.DataFolder()}));
    ASSERT_TRUE(server.ReadPorts());
    const CliRun run = RunCli(CliArguments(server));
    EXPECT_EQ(run.exit_code, 0) << run.output;

    // Each step's line, and in it what the server sent back.
    struct Expected {
        const char* step;
        const char* seen;
    };
    const Expected kSteps[] = {
        {"connect", "connected to 127.0.0.1:"},
        {"touch", "its key verified against loopback.pfx"},
        {"key exchange", "session key set, protection level 2"},
        {"account check", "account loopback accepted"},
        {"named service", "service \"echo\" answered \"hello from roved-cli\""},
        {"redirect", "request 1 answered \"echo:3:roved-cli\""},
        {"version", "version block of 22 bytes, build \"roved-cli\""},
        {"push", "push type 103 \"pushed to roved-cli\""},
        {"file upload", "sent 150001 bytes as \"roved-cli-"},
        {"file download", "received 150001 bytes, digest equal to the sent file's"},
        {"file delete", ".bin\" removed from the server"},
        {"5X connect", "connected to 127.0.0.1:"},
        {"5X touch", "server's public key received"},
        {"5X shake", "session key set"},
        {"trade call", "answered \"0|echo;FUNCTYPE=0&FUNCID=1&BRANCHID=1&client=roved-cli\""},
        {"close", "logged out and both connections closed"},
    };
    for (const Expected& e : kSteps) {
        const std::string line = StepLine(run.output, e.step);
        EXPECT_TRUE(Passed(line)) << e.step << "\n" << run.output;
        EXPECT_NE(line.find(e.seen), std::string::npos) << line;
        EXPECT_NE(line.find(" ms  "), std::string::npos) << line;  // its time
    }
    // Every step line passed, and the summary counts them all.
    size_t passed = 0;
    for (const std::string& line : Lines(run.output)) passed += Passed(line) ? 1 : 0;
    EXPECT_GE(passed, std::size(kSteps));
    EXPECT_NE(run.output.find("roved-cli: all " + std::to_string(passed) + " steps passed in "),
              std::string::npos)
        << run.output;
    EXPECT_EQ(server.Stop(), 0);
}

// What a user meets when something is wrong: the step that failed, why, and
// exit code 1 (2 for a wrong command line). The silent server accepts
// connections but never answers; the waits are bounded by --wait.
TEST(CliEndToEnd, FailuresNameTheStepAndEndWithTheirExitCode) {
    struct Case {
        const char* name;
        std::vector<std::string> server;  // arguments of the server program
        bool stop_server_first;           // its ports are then refused
        std::vector<std::string> cli;     // more arguments of roved-cli
        std::vector<std::string> env;
        int exit_code;
        const char* failed_step;  // nullptr: no step runs
        const char* said;
    };
    const Case kCases[] = {
        {"wrong password",
         {},
         false,
         {},
         {"ROVED_CLI_PASSWORD=not-the-password"},
         1,
         "account check",
         "account loopback refused"},
        {"unknown account",
         {},
         false,
         {"--account", "nobody"},
         {},
         1,
         "account check",
         "account nobody refused"},
        {"refused", {}, true, {}, {}, 1, "connect", "connection refused by 127.0.0.1:"},
        {"silent",
         {"--inet-fault", "never-answer"},
         false,
         {"--wait", "1500"},
         {},
         1,
         "connect",
         "no answer within 1500 ms"},
        {"untrusted server key",
         {},
         false,
         {"--oem", "another"},
         {},
         1,
         "touch",
         "error type 7, code 10015"},
        {"wrong command line", {}, false, {"--wait", "soon"}, {}, 2, nullptr, ""},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        ServerProcess server;
        ASSERT_TRUE(server.Start(k.server));
        ASSERT_TRUE(server.ReadPorts());
        if (k.stop_server_first) {
            ASSERT_EQ(server.Stop(), 0);
        }
        const auto started = std::chrono::steady_clock::now();
        const CliRun run = RunCli(CliArguments(server, k.cli), k.env);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count();
        EXPECT_EQ(run.exit_code, k.exit_code) << run.output;
        EXPECT_LT(took, 30000) << "the waits are bounded";
        if (k.failed_step == nullptr) {
            EXPECT_EQ(run.output, "");  // the reason goes to the error output
            continue;
        }
        const std::string line = StepLine(run.output, k.failed_step);
        EXPECT_FALSE(line.empty()) << run.output;
        EXPECT_FALSE(Passed(line)) << line;
        EXPECT_NE(line.find(k.said), std::string::npos) << line;
        EXPECT_NE(run.output.find(std::string("roved-cli: step \"") + k.failed_step + "\" failed"),
                  std::string::npos)
            << run.output;
    }
}

// A listener that reads what a client sends and then resets the connection
// (a close with a zero linger sends RST), for every connection it accepts.
class ResettingServer {
public:
    ResettingServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener_, 8) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) return;
                pollfd p{fd, POLLIN, 0};
                char request[4096];
                if (poll(&p, 1, 10000) > 0) (void)read(fd, request, sizeof(request));
                const linger reset{1, 0};
                setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
                close(fd);
            }
        });
    }
    ~ResettingServer() {
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    ResettingServer(const ResettingServer&) = delete;
    ResettingServer& operator=(const ResettingServer&) = delete;

    uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

// The engine's texts say only "wrong server" for every certificate trouble
// and give a bare system code for a failed look-up or a dropped connection;
// the step's line keeps the engine's text and adds the plain reason.
TEST(CliEndToEnd, FailuresCarryAPlainReasonBesideTheEngineText) {
    enum class Cert { kServers, kNone, kEmpty, kDamaged, kAnotherServers };
    struct Case {
        const char* name;
        std::vector<std::string> server;
        Cert cert;
        std::vector<std::string> cli;
        const char* failed_step;
        const char* engine_text;  // UTF-8 of the engine's own text, kept
        const char* reason;
    };
    const char* const kBadServer =
        "error type 7, code 10015: \xe9\x94\x99\xe8\xaf\xaf\xe7\x9a\x84"
        "\xe6\x9c\x8d\xe5\x8a\xa1\xe5\x99\xa8\xe3\x80\x82";  // 错误的服务器。
    const char* const kTransport =
        "\xe9\x80\x9a\xe8\xae\xaf\xe9\x94\x99\xe8\xaf\xaf\xe6\x88\x96"
        "\xe8\x80\x85\xe5\xae\xa2\xe6\x88\xb7\xe6\x9c\xba\xe9\x94\x99"
        "\xe8\xaf\xaf(1:";  // 通讯错误或者客户机错误(1:
    const Case kCases[] = {
        {"no certificate",
         {},
         Cert::kNone,
         {},
         "touch",
         kBadServer,
         "(no root certificate loopback.pfx in "},
        {"certificate of another name",
         {},
         Cert::kServers,
         {"--oem", "another"},
         "touch",
         kBadServer,
         "(no root certificate another.pfx in "},
        {"empty certificate",
         {},
         Cert::kEmpty,
         {},
         "touch",
         kBadServer,
         "cannot be read or is no certificate)"},
        {"damaged certificate",
         {},
         Cert::kDamaged,
         {},
         "touch",
         kBadServer,
         "(the server's key did not verify against the root certificate "},
        {"another server's certificate",
         {},
         Cert::kAnotherServers,
         {},
         "touch",
         kBadServer,
         "(the server's key did not verify against the root certificate "},
        {"unknown host",
         {},
         Cert::kServers,
         {"--host", "no-such-host.invalid"},
         "connect",
         kTransport,
         "(the server's name \"no-such-host.invalid\" could not be looked up)"},
        {"dropped connection",
         {"--inet-fault", "close-with-pending"},
         Cert::kServers,
         {},
         "connect",
         kTransport,
         "(the server closed the connection)"},
        {"reset connection",
         {},
         Cert::kServers,
         {"--inet-port", "<resetting>"},
         "connect",
         kTransport,
         "(the server reset the connection)"},
    };
    ResettingServer resetting;
    ASSERT_NE(resetting.port(), 0);
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        ServerProcess server;
        ASSERT_TRUE(server.Start(k.server));
        ASSERT_TRUE(server.ReadPorts());
        TempFolder certs;
        ServerProcess other;
        std::string cert_folder = server.data();
        switch (k.cert) {
            case Cert::kServers:
                break;
            case Cert::kNone:
                cert_folder = certs.Path();
                break;
            case Cert::kEmpty:
                certs.Write("loopback.pfx", "");
                cert_folder = certs.Path();
                break;
            case Cert::kDamaged:
                certs.Write("loopback.pfx", std::string(300, 'Z'));
                cert_folder = certs.Path();
                break;
            case Cert::kAnotherServers:
                // A second server makes a root key of its own.
                ASSERT_TRUE(other.Start({"--data", other.DataFolder()}));
                ASSERT_TRUE(other.ReadPorts());
                cert_folder = other.data();
                break;
        }
        std::vector<std::string> more = {"--cert-folder", cert_folder};
        for (const std::string& argument : k.cli)
            more.push_back(argument == "<resetting>" ? std::to_string(resetting.port()) : argument);
        const CliRun run = RunCli(CliArguments(server, more));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        const std::string line = StepLine(run.output, k.failed_step);
        EXPECT_FALSE(Passed(line)) << run.output;
        EXPECT_NE(line.find(k.engine_text), std::string::npos) << line;
        EXPECT_NE(line.find(k.reason), std::string::npos) << line;
    }
}

// Runs sharing one server each upload, fetch and delete a file of their own
// name: none of them meets another's file.
TEST(CliEndToEnd, RunsAtOnceUseTheirOwnRemoteFiles) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", server.DataFolder()}));
    ASSERT_TRUE(server.ReadPorts());
    constexpr int kRuns = 8;
    std::vector<CliProcess> processes;
    for (int i = 0; i < kRuns; ++i) processes.push_back(StartCli(CliArguments(server)));
    std::set<std::string> names;
    for (const CliProcess& process : processes) {
        const CliRun run = FinishCli(process);
        EXPECT_EQ(run.exit_code, 0) << run.output;
        const std::string line = StepLine(run.output, "file upload");
        const size_t at = line.find("as \"");
        ASSERT_NE(at, std::string::npos) << run.output;
        names.insert(line.substr(at + 4, line.find('"', at + 4) - at - 4));
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kRuns));
    EXPECT_EQ(server.Stop(), 0);
}

// A stop signal in the middle of a run removes the work folder (with the
// server key file and the settings the engine wrote into it), and the
// process still ends by that signal.
TEST(CliEndToEnd, StopSignalsRemoveTheWorkFolder) {
    for (int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        // Every request answered late: the run is still going when the signal comes.
        ServerProcess server;
        ASSERT_TRUE(server.Start({"--data", server.DataFolder(), "--inet-fault", "delay=1000"}));
        ASSERT_TRUE(server.ReadPorts());
        TempFolder temp;
        const std::string tmpdir = "TMPDIR=" + temp.Path();
        const CliProcess process = StartCli(CliArguments(server, {"--wait", "20000"}), {tmpdir});
        ASSERT_GT(process.pid, 0);
        // The work folder holds the files of the touch and key exchange.
        auto files = [&] {
            size_t n = 0;
            std::error_code error;
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(temp.Path(), error))
                n += entry.is_regular_file(error) ? 1 : 0;
            return n;
        };
        EXPECT_TRUE(testsupport::WaitUntil([&] { return files() > 0; }));
        kill(process.pid, signal_number);
        int status = 0;
        FinishCli(process, 30000, &status);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    }
}

TEST(CliEndToEnd, HelpListsTheOptionsAndExitCodes) {
    const CliRun run = RunCli({"--help"});
    EXPECT_EQ(run.exit_code, 0);
    for (const char* option : {"--inet-port", "--http-port", "--cert-folder", "--wait",
                               "ROVED_CLI_PASSWORD", "Exit codes"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

}  // namespace
