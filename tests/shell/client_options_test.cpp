#include "program/client_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    bool ok;
    shell::ClientOptions options;
    std::string error;
};

Parsed Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "client");
    Parsed p{};
    p.ok =
        shell::ParseClientOptions(static_cast<int>(args.size()), args.data(), &p.options, &p.error);
    return p;
}

TEST(ClientOptions, DefaultsWithoutArguments) {
    const Parsed p = Parse({});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.options.serverHost.empty());
    EXPECT_EQ(p.options.screenWidth, 375);
    EXPECT_FALSE(p.options.headless);
    EXPECT_TRUE(p.options.home.empty());
    EXPECT_TRUE(p.options.shotsFolder.empty());
    EXPECT_FALSE(p.options.help);
}

TEST(ClientOptions, EveryOptionTaken) {
    const Parsed p =
        Parse({"--server", "127.0.0.1:7709", "--home", "/tmp/h", "--screen", "414", "--headless",
               "--shots", "/tmp/s", "--trust", "/tmp/root.pfx", "--shots-wait", "3", "--shots-only",
               "01-launch,,02-frame", "--trade-server", "127.0.0.1:8080", "--carrier", "460-01"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.carrier, "460-01");
    EXPECT_EQ(p.options.tradeHost, "127.0.0.1");
    EXPECT_EQ(p.options.tradePort, 8080);
    EXPECT_EQ(p.options.trustFile, "/tmp/root.pfx");
    EXPECT_EQ(p.options.serverHost, "127.0.0.1");
    EXPECT_EQ(p.options.serverPort, 7709);
    EXPECT_EQ(p.options.home, "/tmp/h");
    EXPECT_EQ(p.options.screenWidth, 414);
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.shotsFolder, "/tmp/s");
    EXPECT_EQ(p.options.shotsWaitSeconds, 3);
    EXPECT_EQ(p.options.shotsOnly, (std::vector<std::string>{"01-launch", "02-frame"}));
    EXPECT_TRUE(shell::WantsShot(p.options, "02-frame-white-1-HQ"));
    EXPECT_FALSE(shell::WantsShot(p.options, "08-ranking-white"));
    EXPECT_TRUE(shell::WantsShot(shell::ClientOptions{}, "08-ranking-white"));
}

TEST(ClientOptions, BadCommandLinesNameTheirArgument) {
    const struct {
        std::vector<const char*> args;
        const char* named;
    } cases[] = {
        {{"--srever", "x:1"}, "--srever"},
        {{"--server"}, "--server needs a value"},
        {{"--trade-server", "8080"}, "--trade-server: not HOST:PORT"},
        {{"--server", "127.0.0.1"}, "127.0.0.1"},
        {{"--server", "127.0.0.1:0"}, "127.0.0.1:0"},
        {{"--server", "127.0.0.1:65536"}, "65536"},
        {{"--server", "127.0.0.1:+80"}, "+80"},
        {{"--server", ":80"}, ":80"},
        {{"--server", "host name:80"}, "host name:80"},
        {{"--server", "::1:80"}, "::1:80"},
        {{"--screen", "400"}, "400"},
        {{"--home", ""}, "--home"},
        {{"--shots"}, "--shots needs a value"},
        {{"--trust", ""}, "--trust"},
        {{"--shots-wait", "0"}, "--shots-wait"},
        {{"--shots-wait", "601"}, "601"},
        {{"--shots-wait", "2s"}, "2s"},
        {{"--shots-wait", ""}, "--shots-wait"},
        {{"--shots-only", ","}, "--shots-only"},
        {{"--carrier", "46001"}, "--carrier: not MCC-MNC"},
        {{"--carrier"}, "--carrier needs a value"},
    };
    for (const auto& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_FALSE(p.ok) << c.named;
        EXPECT_NE(p.error.find(c.named), std::string::npos) << p.error;
    }
}

TEST(ClientOptions, HostPortForms) {
    std::string host;
    uint16_t port = 0;
    ASSERT_TRUE(shell::ParseHostPort("[::1]:8080", &host, &port));
    EXPECT_EQ(host, "::1");
    EXPECT_EQ(port, 8080);
    ASSERT_TRUE(shell::ParseHostPort("quotes.example-test:65535", &host, &port));
    EXPECT_EQ(host, "quotes.example-test");
    EXPECT_EQ(port, 65535);
    EXPECT_FALSE(shell::ParseHostPort("[::1]8080", &host, &port));
    EXPECT_FALSE(shell::ParseHostPort("[::1]:", &host, &port));
}

TEST(ClientOptions, UsageListsEveryOptionAndTheExitCodes) {
    const std::string usage = shell::ClientUsage("client");
    for (const char* option : {"--server", "--home", "--screen", "--headless", "--shots", "--trust",
                               "--carrier", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(usage.find("2 bad command line"), std::string::npos);
}

}  // namespace
