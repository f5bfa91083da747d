// The loopback server program with trading servers: one instance per load
// of "--trade-loads", their ports on the line after the listening line,
// each answering the load request with its own figures; a wrong list is a
// wrong command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "raw_client.h"
#include "server_process.h"

namespace {

using rawclient::Bytes;
using serverprocess::ServerProcess;

TEST(TradingProgram, StartsOneTradingServerPerLoad) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", server.DataFolder(), "--trade-loads", "30,5,80"}));
    ASSERT_TRUE(server.ReadPorts());
    std::string line;
    ASSERT_TRUE(server.ReadLine(&line));
    ASSERT_EQ(line.compare(0, 14, "trading ports="), 0) << line;
    std::stringstream ports(line.substr(14));
    std::string port;
    const uint32_t loads[] = {30, 5, 80};
    int n = 0;
    while (std::getline(ports, port, ',')) {
        ASSERT_LT(n, 3);
        rawclient::Socket s(static_cast<uint16_t>(std::stoul(port)));
        ASSERT_TRUE(s.connected());
        // Load request 3000: 12-byte header, a body of two zero bytes.
        const Bytes request = {14, 1, 0, 0, 0, 0, 2, 0, 2, 0, 0xB8, 0x0B, 0, 0};
        ASSERT_TRUE(s.Send(request));
        Bytes header, body;
        ASSERT_TRUE(s.Read(16, &header));
        EXPECT_EQ(rawclient::Get16(&header[10]), 3000);
        ASSERT_TRUE(s.Read(rawclient::Get16(&header[12]), &body));
        ASSERT_EQ(body.size(), 12u);
        EXPECT_EQ(rawclient::Get32(&body[0]), loads[n]);
        EXPECT_EQ(rawclient::Get32(&body[4]), 100u);
        ++n;
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(server.Stop(SIGTERM), 0);
}

TEST(TradingProgram, AWrongLoadListIsAWrongCommandLine) {
    for (const char* list : {"", "5,,6", "101", "x"}) {
        ServerProcess server;
        ASSERT_TRUE(server.Start({"--data", server.DataFolder(), "--trade-loads", list}));
        EXPECT_EQ(server.Wait(), 2) << list;
    }
}

}  // namespace
