// The archive cache on a real folder: records written and read back by a
// new cache (a restart), per broker and account, the same-day rule on a
// hand-moved clock, safe names from broker and account text, file modes,
// and damaged, cut, foreign and oversized files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "archive_cache.h"
#include "clock/clock.h"
#include "date/calendar.h"
#include "files/folders.h"
#include "login_list.h"
#include "temp_folder.h"

namespace {

using namespace trade;

constexpr int64_t kNoonMillis = 1765800000000LL;  // 2025-12-15 12:00 UTC
constexpr int64_t kDayMillis = 86400000LL;

class ArchiveCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.Path().empty());
        platform::Folders::SetRoot(m_root.Path());
        m_previous = clib::ClockInstall(&m_clock);
    }
    void TearDown() override {
        clib::ClockInstall(m_previous);
        platform::Folders::SetRoot("");
    }
    // A cache as the client state makes it at start and after a login.
    static localCache Open(const char* broker, const char* token) {
        localCache cache;
        cache.initMainInfo();
        cache.initLoginInfo(broker);
        cache.initWithtoken(token);
        return cache;
    }
    static GdInfo Accounts() {
        GdInfo info;
        GdmxInfo a;
        a.gddm = "A100";
        a.wttype = 1;
        GdmxInfo b;
        b.gddm = "0200";
        info.gddms = {a, b};
        info.CalcGdInfo(8, "");
        return info;
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TempFolder m_root;
    clib::ManualClock m_clock{kNoonMillis};
    clib::IClock* m_previous = nullptr;
};

TEST_F(ArchiveCache, RecordsSurviveARestart) {
    {
        localCache cache = Open("QS1", "7123456");
        LoginInfo login;
        login.m_rawzjzh = "123456";
        login.m_loginWtType = 9;
        login.nhosttype = 1;
        login.qsmc = "示例证券";
        cache.SaveLoginInfo(login);
        MainInfo main;
        main.mainqstag = "tag";
        cache.SaveMainInfo(main);
        Md5Info md5;
        md5.phone = "13800000000";
        cache.SaveMd5Info(md5);
        const GdInfo accounts = Accounts();
        cache.SaveGddm(accounts);
        EXPECT_FALSE(accounts.savedate);  // the date lives only in the file
        JjInfo funds;
        funds.jjdminfo.resize(2);
        funds.jjdminfo[0].jjdm = "F1";
        funds.jjdminfo[1].jjdm = "F2";
        funds.jjdminfo[1].njjjyzt = 1;
        cache.SaveJjxx(funds);
        ScInfo classes;
        classes.m_scinfos.resize(1);
        classes.m_scinfos[0].zqdm = "60";
        cache.SaveScInfo(classes);
        ScxxInfo names;
        names.scmxs.resize(1);
        cache.SaveScxx(names);
        JyParamInfo params;
        params.nlockscreenspan = 12;
        cache.SaveJyParamInfo(params);
    }
    localCache cache = Open("QS1", "7123456");
    const std::optional<LoginInfo> login = cache.loadLoginInfo();
    ASSERT_TRUE(login);
    EXPECT_EQ("123456", login->m_rawzjzh);
    EXPECT_EQ(9, login->m_loginWtType);
    EXPECT_EQ(1, login->nhosttype);
    EXPECT_EQ("示例证券", login->qsmc);
    EXPECT_EQ("tag", cache.loadMainInfo().value_or(MainInfo{}).mainqstag);
    EXPECT_EQ("13800000000", cache.loadMd5Info().value_or(Md5Info{}).phone);
    EXPECT_EQ(12, cache.loadJyParamInfo().value_or(JyParamInfo{}).nlockscreenspan);

    GdInfo accounts;
    ASSERT_TRUE(cache.loadGddm(accounts));
    ASSERT_EQ(2u, accounts.gddms.size());
    EXPECT_EQ("A100", accounts.gddms[0].gddm);
    EXPECT_EQ(0, accounts.m_gdcount);  // derived values wait for a calculation
    JjInfo funds;
    ASSERT_TRUE(cache.loadJjxx(funds));
    EXPECT_EQ(2, funds.njjnum);
    EXPECT_EQ(1, funds.nkrgjjnum);
    EXPECT_NE(nullptr, funds.GetJjdmInfo("F2"));
    ScInfo classes;
    ASSERT_TRUE(cache.loadScInfo(classes));
    EXPECT_TRUE(classes.m_bHasSCStruc);
    ScxxInfo names;
    EXPECT_TRUE(cache.loadScxx(names));
    EXPECT_EQ(1u, names.scmxs.size());

    // Another account of the broker and another broker see none of it.
    GdInfo other;
    EXPECT_FALSE(Open("QS1", "7999").loadGddm(other));
    EXPECT_FALSE(Open("QS2", "7123456").loadGddm(other));
    EXPECT_FALSE(Open("QS2", "7123456").loadLoginInfo());
}

TEST_F(ArchiveCache, DatedFilesAreReadOnTheSameDayOnly) {
    localCache cache = Open("QS1", "71");
    cache.SaveGddm(Accounts());
    YhxxInfo empty;
    cache.SaveYhxx(empty);
    m_clock.SetWall(kNoonMillis + kDayMillis);
    GdInfo accounts;
    accounts.gddms.resize(1);
    accounts.gddms[0].gddm = "kept";
    EXPECT_FALSE(cache.loadGddm(accounts));
    ASSERT_EQ(1u, accounts.gddms.size());
    EXPECT_EQ("kept", accounts.gddms[0].gddm);
    EXPECT_TRUE(std::filesystem::exists(cache.gddmcachefile));  // ignored, not deleted

    // Written today with an empty list: taken, and the list is emptied.
    cache.SaveGddm(GdInfo{});
    EXPECT_TRUE(cache.loadGddm(accounts));
    EXPECT_TRUE(accounts.gddms.empty());
    ScInfo classes;
    cache.SaveScInfo(classes);
    EXPECT_TRUE(cache.loadScInfo(classes));
    EXPECT_FALSE(classes.m_bHasSCStruc);
}

TEST_F(ArchiveCache, NamesFromBrokerAndAccountTextStayInsideTheFolder) {
    const std::string root = std::filesystem::weakly_canonical(localCache::Root()).string();
    struct Case {
        const char* broker;
        const char* token;
    };
    const Case cases[] = {{"../../evil", "7../../../x"},
                          {"QS1", "/etc/passwd"},
                          {"", ""},
                          {"Q S", "7a\nb"},
                          {"QS1", "7123456789012345678901234567890123"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broker + std::string("|") + c.token);
        localCache cache = Open(c.broker, c.token);
        cache.SaveGddm(Accounts());
        cache.SaveLoginInfo(LoginInfo{});
        for (const std::string& path : {cache.gddmcachefile, cache.logincachefile}) {
            const std::string folder = std::filesystem::weakly_canonical(path).string();
            EXPECT_EQ(0u, folder.rfind(root + "/", 0)) << path;
            EXPECT_TRUE(std::filesystem::exists(path));
        }
        GdInfo back;
        EXPECT_TRUE(cache.loadGddm(back));
    }
    // A plain token names its files directly; a token of 33 characters by
    // digest, so two long tokens cannot share a file.
    EXPECT_EQ("7123456", SafeNamePart("7123456"));
    EXPECT_EQ(64u, SafeNamePart(std::string(33, '7')).size());
    EXPECT_NE(SafeNamePart(std::string(33, '7')), SafeNamePart(std::string(34, '7')));
}

TEST_F(ArchiveCache, FilesAreOwnerOnlyAndHoldNoPassword) {
    localCache cache = Open("QS1", "71");
    const std::string path = cache.logincachefile;
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), 0644);
    LoginInfo login;
    login.m_rawzjzh = "acc";
    cache.SaveLoginInfo(login);
    struct stat st {};
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    RealGgInfo hk;
    hk.username = "u";
    hk.userpass = "secret-pass";
    platform::KeyedArchiver coder;
    hk.encodeWithCoder(coder);
    const platform::Dictionary dict = coder.TakeDictionary();
    const RealGgInfo back = RealGgInfo::initWithCoder(platform::KeyedUnarchiver(dict));
    EXPECT_EQ("u", back.username);
    EXPECT_EQ("", back.userpass);
    EXPECT_TRUE(back.bsavepass);
    EXPECT_EQ(std::string::npos, platform::Value(dict).Description().find("secret-pass"));
}

TEST_F(ArchiveCache, DamagedFilesCountAsMissing) {
    localCache cache = Open("QS1", "71");
    cache.SaveGddm(Accounts());
    const std::string good = Bytes(cache.gddmcachefile);
    ASSERT_FALSE(good.empty());
    // A shareholder archive of the wrong class: a login archive.
    cache.SaveLoginInfo(LoginInfo{});
    const std::string login = Bytes(cache.logincachefile);
    // A list whose entries are of the wrong kind, and a claimed huge count.
    platform::Dictionary inner;
    inner.Set("GdInfogddms", platform::Value(platform::Array{platform::Value(1), "x"}));
    inner.Set("GdInfosavedate", platform::DateNow());
    platform::Dictionary outer;
    outer.Set("ClientGdinfo", platform::Value(inner));
    const std::string junkList = platform::ArchiveDictionary(outer, "GdInfo").value();

    struct Case {
        const char* name;
        std::string bytes;
        bool taken;
        size_t accounts;
    };
    std::vector<Case> cases = {
        {"empty", "", false, 1},
        {"not an archive", "hello", false, 1},
        {"another class", login, false, 1},
        {"entries of the wrong kind", junkList, true, 0},
        {"oversized", std::string(9u << 20, 'x'), false, 1},
    };
    for (size_t cut : {size_t(1), good.size() / 2, good.size() - 1})
        cases.push_back({"cut", good.substr(0, cut), false, 1});
    std::string archiver = good;
    if (const size_t at = archiver.find("KeyedArchive"); at != std::string::npos)
        archiver[at] = 'k';
    cases.push_back({"another archiver", archiver, false, 1});
    const platform::Dictionary wrapped{{"$archiver", "KeyedArchive"},
                                       {"$version", int64_t(2)},
                                       {"$class", "GdInfo"},
                                       {"$top", outer}};
    cases.push_back(
        {"another version",
         platform::WritePropertyList(platform::Value(wrapped), platform::PlistFormat::kBinary)
             .value(),
         false, 1});
    // The binary list's trailer claims 2^64-1 objects.
    std::string huge = good;
    ASSERT_GE(huge.size(), 32u);
    for (size_t i = huge.size() - 24; i < huge.size() - 16; ++i) huge[i] = char(0xFF);
    cases.push_back({"huge object count", huge, false, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(cache.gddmcachefile, std::ios::binary | std::ios::trunc) << c.bytes;
        GdInfo accounts;
        accounts.gddms.resize(1);
        EXPECT_EQ(c.taken, cache.loadGddm(accounts));
        EXPECT_EQ(c.accounts, accounts.gddms.size());
    }
    std::filesystem::remove(cache.gddmcachefile);
    GdInfo accounts;
    EXPECT_FALSE(cache.loadGddm(accounts));
}

TEST_F(ArchiveCache, MultiAccountListPersistsAndDeletes) {
    localCache cache = Open("QS1", "71");
    MultizhLogininfo list;
    EXPECT_FALSE(cache.loadMultiloginInfo(list));
    EXPECT_FALSE(list.zhinfos);
    LoginInfo a, b;
    a.m_rawzjzh = "A";
    b.m_rawzjzh = "B";
    b.m_loginWtType = 9;
    list.zhinfos = std::vector<LoginInfo>{a, b};
    cache.SaveMultiloginInfo(list);

    MultizhLogininfo back;
    ASSERT_TRUE(Open("QS1", "").loadMultiloginInfo(back));
    ASSERT_TRUE(back.zhinfos && back.zhinfos->size() == 2);
    EXPECT_EQ(1, back.getIndex(&b));
    EXPECT_EQ(0, back.getIndex(nullptr));
    EXPECT_EQ(1, back.getIndex("B", 9));
    EXPECT_EQ(0, back.getIndex("B", 8));
    EXPECT_EQ(0, back.getIndex("", std::nullopt));

    EXPECT_TRUE(cache.DeleteMultiloginInfo());
    EXPECT_TRUE(cache.DeleteMultiloginInfo());  // already gone
    EXPECT_FALSE(localCache{}.DeleteLoginInfo());
    EXPECT_FALSE(cache.loadMultiloginInfo(back));
    EXPECT_EQ(2u, back.zhinfos->size());
}

TEST(LoginRecord, Descriptions) {
    LoginInfo login;
    login.m_rawzjzh = "88";
    struct Case {
        int32_t kind, option;
        const char* text;
    };
    const Case cases[] = {{8, 0, "资金账号 88"}, {9, 16, "88"}, {9, 0, "客户号 88"},
                          {14, 0, "三板G 88"},   {40, 0, "88"}, {1, 16, "沪A 88"}};
    for (const Case& c : cases) {
        login.m_loginWtType = c.kind;
        EXPECT_EQ(c.text, login.GetZhDescribe(c.option));
    }
    EXPECT_EQ(8, LoginInfo{}.m_loginWtType);
    EXPECT_TRUE(LoginInfo{}.bsavezh);
}

}  // namespace
