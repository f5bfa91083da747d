// home/syscfg (the broker configuration, the engine's server list pointing
// at the loopback server, the session layer's trading hours) and home/user
// (the user settings and the seed lists).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "market_tables.h"
#include "pack_writer.h"
#include "securities.h"

namespace pack {
namespace {

// The section and keys the session layer reads from qscfg.ini, and the
// "Frame" section of the trade hand-over: the sample broker demands a
// phone verified by SMS code before the first trade login on a device
// ("VERIFY01" "DOWN"; any text but "UP" and "DOWN" would keep every trade
// page closed), and the login's register button opens the registration by
// SMS code. The verification and the registration offer the one-key way
// ("VERIFY02" "UP"), by SMS to the carriers' service numbers (invented).
const char kBrokerConfig[] =
    "; broker configuration of the sample client\r\n"
    "[Public]\r\n"
    "LogLevel=2\r\n"
    "CfgEncrypt=0\r\n"
    "UseHQDataMaintain=1\r\n"
    "UserPath=user\r\n"
    "hqcfg=hq\r\n"
    "SystemFilePath=syscfg\r\n"
    "AppTitle=Sample Trader\r\n"
    "AppName=sampletrader\r\n"
    "DeviceName=sample-device\r\n"
    "UserCache=1\r\n"
    "UserNewCache=1\r\n"
    "NeedCache=4650,1000\r\n"
    "ErrReNotifyTime=30\r\n"
    "HQJobTimeOut=15000\r\n"
    "HQMaxTimeOutTimes=3\r\n"
    "DaxKey=plumb@velostrak@quirnd@fejo@wab@\r\n"
    "[HQ]\r\n"
    "HQMaintainMode=0\r\n"
    "[Frame]\r\n"
    "VERIFY01=DOWN\r\n"
    "VERIFY02=UP\r\n"
    "ONEKEYRGSMOBILE=1069000100\r\n"
    "ONEKEYRGSUNICOM=1069000200\r\n"
    "ONEKEYRGSTELECOM=1069000300\r\n";

const char kServerList[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
    "<Config>\r\n"
    "  <TAEngine>\r\n"
    "    <Log Path=\"\" On=\"0\" Level=\"1\"/>\r\n"
    "    <ClusterGroup>\r\n"
    "      <Cluster ID=\"1\" Name=\"quotes\" DefHost=\"1\" Balance=\"0\">\r\n"
    "        <Host ID=\"1\" Name=\"loopback\" Addr=\"127.0.0.1\" Port=\"17709\"/>\r\n"
    "      </Cluster>\r\n"
    "      <Cluster ID=\"2\" Name=\"trade\" DefHost=\"1\" Balance=\"0\">\r\n"
    "        <Host ID=\"1\" Name=\"loopback-trade\" Addr=\"127.0.0.1\" Port=\"17711\"/>\r\n"
    "      </Cluster>\r\n"
    "    </ClusterGroup>\r\n"
    "  </TAEngine>\r\n"
    "</Config>\r\n";

// The session layer's trading-session table (home/syscfg/timecfg.ini): one
// comma-separated entry per line, markets named as that table names them
// (Hong Kong "KH", US shares "US", commodity futures "SQ"); the domestic
// markets take the table's default hours, 9:30-11:30 and 13:00-15:00. Times
// past 2400 are sessions that run past midnight.
const char kSessionHours[] =
    "KH,????,0930,1200,0,0,1300,1600\r\n"
    "US,????,2130,2800\r\n"
    "SQ,????,0900,1015,0,0,1030,1130,1330,1500,2100,2300\r\n";

platform::Value Settings() {
    return platform::Value(platform::Dictionary{{"HQReflushTime", 5},
                                                {"JYLockTime", 5},
                                                {"GGReflushTime", 5},
                                                {"Title", "Zav"},
                                                {"ProductName", "ZavIPhone客户端"},
                                                {"Style", 0},
                                                {"zavbkstr", "0,1,2,3,4,5"},
                                                {"L2zjzh", ""},
                                                {"bL2zjzh", 0},
                                                {"GGQSFLAG", 0},
                                                {"HAVEHQBK", 1},
                                                {"ZXGZSLIST", "1,999999,0,0,399001,0,0,399006,0"},
                                                {"showAB", 2},
                                                {"showHK", 1},
                                                {"showQH", 1},
                                                {"showUS", 1},
                                                {"showNUM", 1},
                                                {"TODAY", 0},
                                                {"XGNUM", -1},
                                                {"bfirstload", 1},
                                                {"bfirstloadzst", 1},
                                                {"bfirstloadfxt", 1},
                                                {"bbaseextraflag", 0},
                                                {"nfqflag", 0}});
}

// The seed self-selected list: the three indexes and one security of each
// of the pack's groups, named as the shared securities table names them.
platform::Value SeedList() {
    const struct {
        uint16_t market;
        const char* code;
    } seeds[] = {{tools::kSetShanghai, "999999"},
                 {tools::kSetShenzhen, "399001"},
                 {tools::kSetShenzhen, "399006"},
                 {tools::kSetShanghai, "600901"},
                 {tools::kSetShenzhen, "002902"}};
    platform::Array list;
    for (const auto& seed : seeds) {
        const tools::SecurityRow* row = tools::FindSecurity(seed.market, seed.code);
        if (row == nullptr) {
            std::fprintf(stderr, "pack-generator: seed %s is not in the securities table\n",
                         seed.code);
            std::exit(1);
        }
        // The quote route as every screen gives it: 0 for the Shanghai and
        // Shenzhen markets, 1 for the others.
        list.push_back(platform::Value(core::MakeSecurity(
            row->code, row->name, row->market, row->market <= tools::kSetShanghai ? 0 : 1)));
    }
    return platform::Value(std::move(list));
}

}  // namespace

void WriteSystemPack(const Output& out) {
    WriteOut(out.home + "/syscfg/qscfg.ini", kBrokerConfig);
    WriteOut(out.home + "/syscfg/roved.xml", kServerList);
    WriteOut(out.home + "/syscfg/timecfg.ini", kSessionHours);
}

void WriteUserPack(const Output& out) {
    WritePlistOut(out.home + "/user/customsetting.plist", Settings());
    WritePlistOut(out.home + "/user/zxg.plist", SeedList());
    WritePlistOut(out.home + "/user/zjll.plist", platform::Value(platform::Array{}));
    // The skin record of a first start (the black skin).
    WriteOut(out.home + "/user/bindinfo.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Nodes>\n  <curSkin "
             "description=\"black\"/>\n</Nodes>\n");
}

}  // namespace pack
