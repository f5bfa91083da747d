// The client program ended by a stop signal, as a desktop's logout
// (SIGTERM), Ctrl-C (SIGINT) or a closed terminal (SIGHUP) ends it: headless
// and in a real window under Xvfb, at once after start and once connected,
// with the loopback server answering and with it frozen (SIGSTOP). Each
// time the client says it is closing, tears down as closing the window does
// (its log's last word, "client: closed") and exits with 0 (a tour it cuts
// short with 1, naming the signal). The waits only catch a hang: how long
// the teardown takes is measured on the Release build by
// scripts/stop_time.py, whose goal is two seconds from the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "server_process.h"
#include "temp_folder.h"
#include "wait_until.h"

extern char** environ;

namespace clientsignals {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A line of /proc/<pid>/status ("SigBlk:\t0000000000004003"), or "".
std::string StatusField(pid_t pid, const std::string& field) {
    std::istringstream in(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return line.substr(field.size() + 1);
    return "";
}

// Whether the process runs the client's program with SIGTERM blocked: it
// has reached the first line of its main.
bool BlocksStopSignals(pid_t pid) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec || exe != std::filesystem::weakly_canonical(CLIENT_PROGRAM)) return false;
    const std::string blocked = StatusField(pid, "SigBlk");
    if (blocked.empty()) return false;
    const unsigned long long mask = std::strtoull(blocked.c_str(), nullptr, 16);
    return (mask >> (SIGTERM - 1)) & 1;
}

// Gone, or a zombie its parent has not reaped yet.
bool Ended(pid_t pid) {
    const std::string state = StatusField(pid, "State");
    return state.empty() || state.find('Z') != std::string::npos;
}

// The client program started with its output into files of a folder;
// through a launcher (xvfb-run) when one is given, the client's own process
// id then read from a file a shell writes before it becomes the client.
class RunningClient {
public:
    RunningClient(const std::vector<std::string>& arguments, const std::string& folder,
                  bool windowed)
        : m_folder(folder) {
        std::vector<std::string> all;
        const std::string pidFile = folder + "/client.pid";
        if (windowed)
            all = {"/usr/bin/xvfb-run",
                   "-a",
                   "-s",
                   "-screen 0 1280x1024x24",
                   "/bin/sh",
                   "-c",
                   "echo $$ >\"$0\"; exec \"$@\"",
                   pidFile,
                   CLIENT_PROGRAM};
        else
            all = {CLIENT_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (folder + "/client.out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (folder + "/client.err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 &&
                std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0 &&
                std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
                env.emplace_back(*e);
        if (windowed) env.emplace_back("QT_QPA_PLATFORM=xcb");
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_spawned, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_spawned = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (m_spawned > 0 && !windowed) m_client = m_spawned;
        if (m_spawned > 0 && windowed)
            testsupport::WaitUntil([&] {
                m_client = std::atoi(ReadFile(pidFile).c_str());
                return m_client > 0;
            });
    }
    ~RunningClient() {
        if (m_spawned > 0 && !m_reaped) {
            if (m_client > 0) kill(m_client, SIGKILL);
            kill(m_spawned, SIGKILL);
            waitpid(m_spawned, nullptr, 0);
        }
    }

    pid_t client() const { return m_client; }
    std::string Out() const { return ReadFile(m_folder + "/client.out"); }
    std::string Err() const { return ReadFile(m_folder + "/client.err"); }
    // The launcher's exit code (xvfb-run's is its command's), or -1.
    int WaitExit(std::chrono::milliseconds bound) {
        int status = 0;
        if (!testsupport::WaitUntil(
                [&] { return waitpid(m_spawned, &status, WNOHANG) == m_spawned; }, bound))
            return -1;
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string m_folder;
    pid_t m_spawned = -1;
    pid_t m_client = -1;
    bool m_reaped = false;
};

struct SignalCase {
    const char* name;
    bool windowed;
    bool connectedFirst;  // else at once after start
    bool serverFrozen;
    int signal;
    const char* signalName;
    // A tour (--tour) cut short: it ends with 1, naming the signal.
    bool tour = false;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class ClientSignals : public ::testing::TestWithParam<SignalCase> {};

// Waits for the client's steps: long enough that only a hang misses them
// on a loaded two-core machine under the sanitizers.
constexpr std::chrono::milliseconds kHangBound{60000};

TEST_P(ClientSignals, EndTheRunWithItsTeardown) {
    const SignalCase c = GetParam();
    if (c.windowed && std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    TempFolder temp;
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", temp.Path() + "/srv", "--market", "2029"}));
    ASSERT_TRUE(server.ReadPorts());
    const std::string port = std::to_string(server.inet_port());
    // Frozen from the start, the server takes connections (the system
    // does) and answers nothing.
    if (c.serverFrozen && !c.connectedFirst) kill(server.pid(), SIGSTOP);
    std::vector<std::string> args = {"--server", "127.0.0.1:" + port,
                                     "--trust",  temp.Path() + "/srv/loopback.pfx",
                                     "--home",   temp.Path() + "/home"};
    if (!c.windowed) args.insert(args.begin(), "--headless");
    if (c.tour) args.push_back("--tour");
    RunningClient client(args, temp.Path(), c.windowed);
    ASSERT_GT(client.client(), 0) << client.Err();
    // Bounded waits for the client's own signs: its first line of main,
    // then (once connected) its connection line.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return BlocksStopSignals(client.client()); }))
        << client.Out() << client.Err();
    if (c.connectedFirst) {
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            return client.Out().find("client: quote session connected") != std::string::npos;
        })) << client.Out()
            << client.Err();
        if (c.serverFrozen) kill(server.pid(), SIGSTOP);
    }
    // A tour, once on its roads past the first start's guide and notice.
    if (c.tour) {
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            return ReadFile(temp.Path() + "/home/Logs/client.log").find("tour stop 02-frame") !=
                   std::string::npos;
        })) << client.Out()
            << client.Err();
    }
    const std::string logFile = temp.Path() + "/home/Logs/client.log";
    ASSERT_EQ(ReadFile(logFile).find("client: closed"), std::string::npos);
    ASSERT_EQ(kill(client.client(), c.signal), 0);
    // The teardown's last word, then the end of the process (under the
    // sanitizers the leak scan at exit takes seconds of its own).
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return ReadFile(logFile).find("client: closed") != std::string::npos; }, kHangBound))
        << client.Out() << client.Err();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ended(client.client()); }, kHangBound));
    EXPECT_EQ(client.WaitExit(kHangBound), c.tour ? 1 : 0) << client.Out() << client.Err();
    // The last word is the teardown's: nothing is logged after it.
    const std::string log = ReadFile(logFile);
    const size_t closed = log.rfind("client: closed");
    EXPECT_EQ(log.find('\n', closed), log.size() - 1) << log.substr(closed);
    if (c.tour) {
        EXPECT_NE(client.Err().find(std::string("stopped by ") + c.signalName), std::string::npos)
            << client.Err();
    }
    EXPECT_NE(client.Out().find(std::string("client: ") + c.signalName + ": closing"),
              std::string::npos)
        << client.Out();
    if (c.serverFrozen) kill(server.pid(), SIGCONT);
    EXPECT_EQ(server.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ClientSignals,
    ::testing::Values(
        SignalCase{"HeadlessAtOnce", false, false, false, SIGTERM, "SIGTERM"},
        SignalCase{"HeadlessConnected", false, true, false, SIGTERM, "SIGTERM"},
        SignalCase{"HeadlessServerFrozen", false, true, true, SIGTERM, "SIGTERM"},
        SignalCase{"HeadlessAtOnceServerFrozen", false, false, true, SIGINT, "SIGINT"},
        SignalCase{"WindowAtOnce", true, false, false, SIGTERM, "SIGTERM"},
        SignalCase{"WindowConnected", true, true, false, SIGTERM, "SIGTERM"},
        SignalCase{"WindowServerFrozen", true, true, true, SIGTERM, "SIGTERM"},
        SignalCase{"WindowConnectedHangUp", true, true, false, SIGHUP, "SIGHUP"},
        SignalCase{"HeadlessTourCutShort", false, true, false, SIGTERM, "SIGTERM", true}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace clientsignals
