// The device fields of the trade requests and the connection description.
#include "device_identity.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "fake_session_mgr.h"
#include "text/text_encoding.h"

namespace {

using namespace trade;

TEST(DeviceIdentityTest, MachineInformationHasFifteenItems) {
    MachineInfoItems items;
    items.systemVersion = 9.3;
    items.vendorIdentifier = "V";
    items.brokerShortName = "ZAV";
    items.version = "1.0";
    items.buildTime = "May 12 2016 10:52:52";
    const std::string text = FormatMachineInfo(items);
    EXPECT_EQ(text, "2;;;;;;V;IOS 9.3;;;;;ZAV;1.0;May 12 2016 10:52:52;");
    size_t n = 0;
    for (char c : text) n += c == ';';
    EXPECT_EQ(n, 15u);
    items.phoneNumber = "139";
    items.internetAddress = "203.0.113.1";
    items.deviceToken = "T";
    EXPECT_EQ(FormatMachineInfo(items),
              "2;;;;;139;V;IOS 9.3;203.0.113.1;;;T;ZAV;1.0;May 12 2016 10:52:52;");
}

TEST(DeviceIdentityTest, CompileDates) {
    EXPECT_EQ(GetCompileDate("May 12 2016"), "20160512");
    EXPECT_EQ(GetCompileDate("Dec  2 2026"), "20261202");
    EXPECT_EQ(GetCompileDate("Xyz 31 2020"), "20200131");
    EXPECT_EQ(GetCompileDate(__DATE__).size(), 8u);
}

TEST(DeviceIdentityTest, HardwareAddressAndBindingId) {
    const std::string mac = GetMacAddress();
    uint8_t bytes[6] = {};
    const bool bFound = GetMacAddressBytes(bytes);
    EXPECT_EQ(mac.empty(), !bFound);
    if (bFound) {
        ASSERT_EQ(mac.size(), 12u);
        for (char c : mac) EXPECT_TRUE(std::isxdigit(uint8_t(c)) && !std::islower(uint8_t(c)));
    }
    char buffer[129] = {};
    EXPECT_TRUE(GetBindingMachineId(buffer, 7.0, std::string(200, 'v')));
    EXPECT_EQ(std::strlen(buffer), 128u);
    char old[129] = {};
    EXPECT_EQ(GetBindingMachineId(old, 6.1, "v"), bFound);
    EXPECT_EQ(std::string(old), mac);
}

TEST(DeviceIdentityTest, ConnectionDescription) {
    const std::string xml = platform::Utf8ToGb18030(
                                R"(<?xml version="1.0" encoding="gb2312"?>
<Root><Clusters>
  <Cluster ID="1"><Host ID="1" Name="行情一号" Addr="127.0.0.1:7709"/><Host ID="2" Name="x" Addr="y"/></Cluster>
  <Cluster ID="5"><Host ID="1" Name="other" Addr="z"/></Cluster>
</Clusters></Root>)")
                                .text;
    FakeSessionMgr bridge;
    EXPECT_EQ(NetStateLines("", bridge), std::nullopt);
    // Nothing connected: the network line and the trade host's absence.
    const auto none = NetStateLines(xml, bridge);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none,
              (std::vector<std::string>{"当前网络类型 WIFI", "交易服务器名称   未连接交易主站",
                                        "交易服务器地址   未连接交易主站"}));
    // The fake reports host 1 of cluster 1 for every connected session; a
    // cluster is listed for the first session type it serves (quotes here).
    auto connected_cb = std::make_shared<const SessionCallParam>(
        std::make_shared<platform::Object>(), platform::Operation1());
    bridge.ConnectSession(0, connected_cb);
    bridge.ConnectSession(3, connected_cb);
    const auto connected = NetStateLines(xml, bridge);
    ASSERT_TRUE(connected);
    EXPECT_EQ(*connected,
              (std::vector<std::string>{"当前网络类型 WIFI", "行情服务器名称   行情一号",
                                        "行情服务器地址   127.0.0.1:7709"}));
}

}  // namespace
