// The self-selected list services through a raw client: upload, version
// query and download kept in the data folder per account, plain and packed
// lists, and account or group names that would leave the folder refused.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "feature/iximplv2.h"
#include "loopback/market_service.h"
#include "service_fixture.h"

using namespace rawclient;

namespace {

namespace fs = std::filesystem;

using Fields = std::vector<std::pair<std::string, std::string>>;

// A named-service request dataset as the client writes it: keys in the tag
// line, one row.
std::string Request(const char* name, const Fields& fields) {
    std::vector<char> buffer(200000);
    CIXCommon ix;
    ix.CreateStructToNodeWrite(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    ix.ModifyPkgOpt(0x200, 0);
    ix.InitBuffer();
    for (const auto& [key, value] : fields)
        EXPECT_TRUE(ix.SetItemValue(key.c_str(), value.c_str(), FALSE));
    ix.AddEOL();
    EXPECT_TRUE(ix.SetEOR());
    return std::string(ix.GetBuffer(), ix.GetLength());
}

// An answer read back: return number, message, and the first row by key.
struct Reply {
    int code = -100;
    std::string message;
    int rows = 0;
    std::map<std::string, std::string> row;
    std::vector<std::map<std::string, std::string>> all;
};

Reply Read(const char* name, const Bytes& body, const std::vector<std::string>& keys) {
    Reply r;
    std::vector<char> text(body.begin(), body.end());
    text.push_back('\0');
    CIXCommon ix;
    if (!ix.CreateStructToNodeRead(name, text.data(), static_cast<DWORD>(body.size()))) return r;
    r.code = ix.GetReturnNo();
    char message[256] = "";
    ix.GetErrmsg(message, sizeof(message));
    r.message = message;
    r.rows = ix.GetTotalReturn();
    std::vector<char> out(65535);  // value room is counted in 16 bits
    for (int i = 1; i <= r.rows; ++i) {
        if (!ix.MoveToLine(static_cast<DWORD>(i))) break;
        std::map<std::string, std::string> row;
        for (const std::string& k : keys)
            if (ix.GetItemValue(k.c_str(), out.data(), static_cast<DWORD>(out.size()), FALSE))
                row[k] = out.data();
        r.all.push_back(row);
    }
    if (!r.all.empty()) r.row = r.all.front();
    return r;
}

std::string Md5(const std::string& text) {
    unsigned char d[16];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), d, &n, EVP_md5(), nullptr);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", d[i]);
    return hex;
}

std::string Pack(const std::string& list) {
    uLongf n = compressBound(list.size());
    std::vector<Bytef> zip(n);
    compress(zip.data(), &n, reinterpret_cast<const Bytef*>(list.data()), list.size());
    std::string out(4 * (n + 2) / 3 + 4, '\0');
    out.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                   zip.data(), static_cast<int>(n))));
    return out;
}

std::string Unpack(const std::string& text) {
    std::string zip(text.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(zip.data()),
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --n;
    if (n < 0) return "<bad>";
    zip.resize(static_cast<size_t>(n));
    std::string out(70000, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(zip.data()), zip.size()) != Z_OK)
        return "<bad>";
    out.resize(size);
    return out;
}

// A list of n codes in lines ended by CR LF.
std::string List(int n, int from = 0) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        char line[16];
        std::snprintf(line, sizeof(line), "%d%06d\r\n", (from + i) % 2, 600000 + from + i);
        out += line;
    }
    return out;
}

class SelfStockServiceTest : public LoopbackServiceTest {
protected:
    // The calls go on a connection logged in as alice unless a test logs
    // another one in (On).
    void SetUp() override {
        StartWith(market_, loopback::MarketConfig{}, folder_.Path());
        if (HasFatalFailure()) return;
        On("alice");
    }

    Reply Call(const char* name, const Fields& fields, const std::vector<std::string>& keys) {
        auto answer = CallNamed(on(), name, Request(name, fields));
        if (!answer) return Reply{};
        return Read(name, p_.Plain(*answer).value_or(Bytes{}), keys);
    }
    Reply Up(const std::string& account, const std::string& group, const std::string& list,
             bool zip) {
        return Call("ZXG:UpSelfStock",
                    {{"ZAVID", account},
                     {"YYB", "0001"},
                     {"GroupName", group},
                     {"DeviceName", "phone-a"},
                     {"IFZip", zip ? "1" : "0"},
                     {"CustID", "c1"},
                     {"SelfStock", zip ? Pack(list) : list}},
                    {"Version", "GroupName"});
    }
    Reply Down(const std::string& account, const std::string& group) {
        return Call("ZXG:DownSelfStock", {{"ZAVID", account}, {"GroupName", group}},
                    {"Version", "SelfStock", "DeviceName", "GroupName", "IFZip"});
    }
    // An account's list as stored, under its one-account id.
    std::string Stored(const std::string& account, const std::string& group) {
        std::ifstream in(
            fs::path(folder_.Path()) / "selfstock" / ("Z" + account) / (group + ".blk"),
            std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
    }

    std::unique_ptr<loopback::MarketService> market_;
};

TEST_F(SelfStockServiceTest, UploadQueryDownloadKeptPerAccount) {
    // Nothing stored yet: no rows.
    Reply q = Call("ZXG:QueryVer", {{"ZAVID", "Zalice"}}, {"GroupName", "Version", "IFZip"});
    EXPECT_EQ(q.code, 0);
    EXPECT_EQ(q.rows, 0);
    EXPECT_EQ(Down("Zalice", "zxg").code, -2);

    // Short lists go both ways plain; long ones packed (the server unpacks
    // what it stores and packs what it sends).
    struct Case {
        std::string group;
        std::string list;
        bool up_zip;
        bool down_zip;
    };
    const Case cases[] = {
        {"zxg", List(3), false, false},  {"g1", List(113), false, false},  // 1,017 bytes
        {"g2", List(114), true, true},                                     // 1,026 bytes
        {"big", List(3000), true, true}, {"empty", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        Reply up = Up("alice", c.group, c.list, c.up_zip);
        EXPECT_EQ(up.code, 0) << up.message;
        EXPECT_EQ(up.row["Version"], Md5(c.list));
        EXPECT_EQ(up.row["GroupName"], c.group);
        EXPECT_EQ(Stored("alice", c.group), c.list);
        Reply down = Down("alice", c.group);
        EXPECT_EQ(down.code, 0) << down.message;
        EXPECT_EQ(down.row["Version"], Md5(c.list));
        EXPECT_EQ(down.row["DeviceName"], "phone-a");
        EXPECT_EQ(down.row["GroupName"], c.group);
        EXPECT_EQ(down.row["IFZip"], c.down_zip ? "1" : "0");
        EXPECT_EQ(c.down_zip ? Unpack(down.row["SelfStock"]) : down.row["SelfStock"], c.list);
    }
    q = Call("ZXG:QueryVer", {{"ZAVID", "alice"}}, {"GroupName", "Version", "IFZip"});
    ASSERT_EQ(q.rows, 5);
    std::map<std::string, std::string> versions;
    for (auto& row : q.all) {
        versions[row["GroupName"]] = row["Version"];
        EXPECT_EQ(row["IFZip"], "1");
    }
    EXPECT_EQ(versions["g2"], Md5(List(114)));
    EXPECT_EQ(versions["zxg"], Md5(List(3)));

    // Another account sees none of them; a new upload replaces the list.
    On("bob");
    EXPECT_EQ(Call("ZXG:QueryVer", {{"ZAVID", "Zbob"}}, {}).rows, 0);
    On("alice");
    EXPECT_EQ(Up("alice", "zxg", List(2, 50), false).code, 0);
    EXPECT_EQ(Down("alice", "zxg").row["SelfStock"], List(2, 50));

    // A packed list that does not unpack is refused and changes nothing.
    const Reply bad = Call(
        "ZXG:UpSelfStock",
        {{"ZAVID", "alice"}, {"GroupName", "zxg"}, {"IFZip", "1"}, {"SelfStock", "bm90IHppcA=="}},
        {});
    EXPECT_EQ(bad.code, -3);
    EXPECT_EQ(bad.message, "自选股解压失败");
    EXPECT_EQ(Stored("alice", "zxg"), List(2, 50));
    // A packed list that unpacks past the longest list (65,535 bytes) is
    // refused as too long, never cut.
    const Reply huge = Call("ZXG:UpSelfStock",
                            {{"ZAVID", "alice"},
                             {"GroupName", "zxg"},
                             {"IFZip", "1"},
                             {"SelfStock", Pack(std::string(65536, '1'))}},
                            {});
    EXPECT_EQ(huge.code, -5);
    EXPECT_EQ(huge.message, "自选股数据过长");
    EXPECT_EQ(Stored("alice", "zxg"), List(2, 50));
    EXPECT_EQ(Up("alice", "full", std::string(65535, '1'), true).code, 0);
    EXPECT_EQ(Stored("alice", "full").size(), 65535u);
}

TEST_F(SelfStockServiceTest, NamesThatWouldLeaveTheFolderRefused) {
    // Group names name files: only [A-Za-z0-9_.-] and not dots alone.
    for (const std::string& group : std::vector<std::string>{"../../evil", "..", "x/y", "", "a\\b",
                                                             "名单", "a b", std::string(65, 'a')}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(Up("alice", group, List(2), false).code, -1);
        EXPECT_EQ(Down("alice", group).code, -1);
    }
    // A login whose account cannot name a folder has no lists.
    On("../evil");
    EXPECT_EQ(Up("../evil", "zxg", List(2), false).code, -1);
    EXPECT_EQ(Call("ZXG:QueryVer", {{"ZAVID", "../evil"}}, {}).code, -1);
    // Nothing was written anywhere: not in the data folder, not beside it.
    std::error_code error;
    EXPECT_FALSE(fs::exists(fs::path(folder_.Path()) / "selfstock", error));
    EXPECT_FALSE(fs::exists(fs::path(folder_.Path()).parent_path() / "evil", error));
    // Names of the allowed characters are taken, dots inside included.
    On("user.name-1_A");
    EXPECT_EQ(Up("user.name-1_A", "g.2", List(1), false).code, 0);
    EXPECT_EQ(Stored("user.name-1_A", "g.2"), List(1));
}

}  // namespace

namespace {

// Another device changes the stored list (as the control service does):
// the next version query and download show the conflict's list and device.
TEST_F(SelfStockServiceTest, AListChangedByAnotherDeviceIsWhatTheServerHolds) {
    On("carol");
    ASSERT_EQ(Up("carol", "zxg", List(2), false).code, 0);
    const std::string theirs = List(3, 7);
    ASSERT_TRUE(loopback::ReplaceSelfStockList(folder_.Path(), "carol", "zxg", theirs, "tablet"));
    Reply down = Down("carol", "zxg");
    EXPECT_EQ(down.code, 0);
    EXPECT_EQ(down.row["SelfStock"], theirs);
    EXPECT_EQ(down.row["DeviceName"], "tablet");
    EXPECT_EQ(down.row["Version"], Md5(theirs));
    // Names that would leave the folder, and over-long lists, are refused.
    for (const char* account : {"..", "a/b", ""})
        EXPECT_FALSE(loopback::ReplaceSelfStockList(folder_.Path(), account, "zxg", theirs, "x"));
    EXPECT_FALSE(loopback::ReplaceSelfStockList(folder_.Path(), "carol", "zxg",
                                                std::string(70000, 'a'), "x"));
    EXPECT_EQ(Stored("carol", "zxg"), theirs);
}

}  // namespace
