// End to end: the loopback server program and roved-cli, two processes over
// real sockets. roved-cli drives the engine and the protocol families
// through their public interfaces; every step is checked from its output,
// and the failures a user meets (a wrong password, a refused or silent
// server, a wrong command line) end with their exit code and a clear line.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "server_process.h"

namespace {

using serverprocess::ServerProcess;

struct CliRun {
    int exit_code = -1;  // -1: killed at the bound or ended by a signal
    std::string output;
};

// Runs roved-cli with the arguments (and the environment entries), within
// the bound; its standard output is collected.
CliRun RunCli(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {},
              int milliseconds = 60000) {
    CliRun run;
    std::vector<std::string> all = {ROVED_CLI_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return run;
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        dup2(fds[1], 1);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char chunk[1024];
        const ssize_t n = read(fds[0], chunk, sizeof(chunk));
        if (n <= 0) break;
        run.output.append(chunk, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) {
        // Output closed or the bound passed: give it the rest of the bound.
        while (std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) != pid)
            poll(nullptr, 0, 5);
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return run;
        }
    }
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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
    ASSERT_TRUE(server.Start({}));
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
        {"file upload", "sent 150001 bytes as \"roved-cli-sample.bin\", digest "},
        {"file download", "received 150001 bytes, digest equal to the sent file's"},
        {"file delete", "\"roved-cli-sample.bin\" removed from the server"},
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
        {"untrusted server key", {}, false, {"--oem", "another"}, {}, 1, "touch", "error type"},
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

TEST(CliEndToEnd, HelpListsTheOptionsAndExitCodes) {
    const CliRun run = RunCli({"--help"});
    EXPECT_EQ(run.exit_code, 0);
    for (const char* option : {"--inet-port", "--http-port", "--cert-folder", "--wait",
                               "ROVED_CLI_PASSWORD", "Exit codes"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

}  // namespace
