// The upgrade service over a quote session against the loopback server's
// version service: packages queried, fetched by raw ranges, checked against
// the digest of the query answer and installed; what the server must not
// make the client do (a wrong digest, an archive with "../" entries or a
// damaged one, a folder outside home/, a range answer longer than its body)
// refused with the installed files left as they were; a cut download
// resumed where it stopped after a restart.
#include <cstdlib>
#include <filesystem>

#include "fake_engine.h"

#include "upgrade_loopback_support.h"

namespace {

using upgradetest::Event;
using upgradetest::Md5Hex;
using upgradetest::ToBytes;
using upgradetest::UpgradeOnLoopback;
using upgradetest::ZipFixture;
namespace fs = std::filesystem;

loopback::UpgradeOffer Offer(const std::string& strName, const std::string& strFile,
                             const std::string& strBytes, const std::string& strPath, int nUnzip,
                             int nUpType) {
    loopback::UpgradeOffer o;
    o.name = strName;
    o.file_name = strFile;
    o.bytes = ToBytes(strBytes);
    o.unzip_path = strPath;
    o.unzip = nUnzip;
    o.up_type = nUpType;
    return o;
}

TEST_F(UpgradeOnLoopback, InstallsTheQueriedPackagesAndAsksOnlyForWhatChanged) {
    const std::string strZip = ZipFixture("basic.zip");
    const std::string strCfg(10000, 'c');
    m_versions.SetOffers({Offer("Pack", "basic.zip", strZip, "pkgs", 1, 1),
                          Offer("Cfg", "settings.json", strCfg, "cfg", 2, 2)});
    m_dir.Write("home/pkgs/hello.txt", "old\n");
    const size_t nRanges = (strZip.size() + 4095) / 4096 + (strCfg.size() + 4095) / 4096;
    const std::vector<Event> events = RunUntil([&](const std::vector<Event>& v) {
        size_t n = 0;
        for (const Event& e : v) n += e.strName == "UPDS_progress";
        return n == nRanges;
    });
    // Installed in the completion that brought the last range.
    ASSERT_TRUE(m_manager->WaitUntil([&] { return Record("Cfg", "CurMD5") == Md5Hex(strCfg); }));

    // Progress per range, "done" once the package the screens wait for is in.
    size_t nProgress = 0, nDone = 0;
    for (const Event& e : events) {
        EXPECT_EQ(0u, e.dwErrType) << e.strBody;
        if (e.strName == "UPDS_progress") ++nProgress;
        if (e.strName == "UPDS_Done") {
            ++nDone;
            EXPECT_TRUE(e.Has("basic.zip,settings.json,")) << e.strBody;
            EXPECT_TRUE(fs::exists(m_dir / "home/pkgs/dir/sub/data.bin")) << "installed first";
        }
    }
    EXPECT_EQ(1u, nDone);
    EXPECT_EQ(nRanges, nProgress);
    const std::vector<uint32_t> offsets = m_versions.range_offsets();
    ASSERT_GE(offsets.size(), 3u);
    EXPECT_EQ(0u, offsets[0]);
    EXPECT_EQ(4096u, offsets[1]);
    EXPECT_EQ(TempFolder::Read(m_dir / "home/pkgs/dir/sub/data.bin").size(), 40000u);
    EXPECT_NE("old\n", TempFolder::Read(m_dir / "home/pkgs/hello.txt"));
    EXPECT_EQ(strCfg, TempFolder::Read(m_dir / "home/cfg/settings.json"));
    EXPECT_EQ(Md5Hex(strZip), Record("Pack", "CurMD5"));
    EXPECT_EQ("basic.zip", Record("Pack", "FileName"));

    // The next run reports what is installed and is offered nothing.
    RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UPDS_Done"); });
    EXPECT_EQ(offsets.size(), m_versions.range_offsets().size()) << "nothing fetched again";
    EXPECT_EQ(2, m_versions.queries());
    EXPECT_EQ("Pack," + Md5Hex(strZip) + ";Cfg," + Md5Hex(strCfg) + ";",
              m_versions.last_module_info());
}

TEST_F(UpgradeOnLoopback, RefusesWhatWouldHarmTheInstalledFiles) {
    const std::string strZip = ZipFixture("basic.zip");
    struct Case {
        const char* lpszName;
        loopback::UpgradeOffer offer;
        int nSkew;
        const char* lpszError;
        bool bShort = false;
    };
    loopback::UpgradeOffer wrong = Offer("Pack", "basic.zip", strZip, "pkgs", 1, 1);
    wrong.md5 = Md5Hex("another version");
    const Case cases[] = {
        {"digest other than the query's", wrong, 0, "文件下载失败"},
        {"entry named ../evil.txt",
         Offer("Pack", "slip.zip", ZipFixture("slip_dotdot.zip"), "pkgs", 1, 1), 0, "解压文件失败"},
        {"absolute entry name",
         Offer("Pack", "slip.zip", ZipFixture("slip_absolute.zip"), "pkgs", 1, 1), 0,
         "解压文件失败"},
        {"entry failing its CRC", Offer("Pack", "bad.zip", ZipFixture("badcrc.zip"), "pkgs", 1, 1),
         0, "解压文件失败"},
        {"install folder outside home/", Offer("Pack", "basic.zip", strZip, "../out", 1, 1), 0,
         "文件下载失败"},
        {"copy named with a wildcard", Offer("Pack", "*", strZip, "pkgs", 2, 1), 0, "文件下载失败"},
        {"range longer than its answer", Offer("Pack", "basic.zip", strZip, "pkgs", 1, 1), 7,
         "文件下载失败"},
        {"answer shorter than its head", Offer("Pack", "basic.zip", strZip, "pkgs", 1, 1), 0,
         "文件下载失败", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszName);
        m_dir.Write("home/pkgs/ok.txt", "old\n");
        m_dir.Write("home/pkgs/good.txt", "old\n");
        m_dir.Write("home/pkgs/hello.txt", "old\n");
        m_versions.SetOffers({c.offer});
        loopback::UpgradeFaults faults;
        faults.range_length_skew = c.nSkew;
        faults.short_answer = c.bShort;
        m_versions.SetFaults(faults);
        const std::vector<Event> events =
            RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UpgradeService"); });
        ASSERT_FALSE(events.empty());
        EXPECT_NE(0u, events.back().dwErrType);
        EXPECT_TRUE(events.back().Has(c.lpszError)) << events.back().strBody;
        for (const char* lpsz : {"ok.txt", "good.txt", "hello.txt"})
            EXPECT_EQ("old\n", TempFolder::Read(m_dir / ("home/pkgs/" + std::string(lpsz))))
                << lpsz;
        EXPECT_FALSE(fs::exists(m_dir / "home/evil.txt"));
        EXPECT_FALSE(fs::exists(m_dir / "out"));
        EXPECT_FALSE(fs::exists(m_dir / "home/pkgs/dir"));
        EXPECT_EQ("", Record("Pack", "CurMD5")) << "not recorded as installed";
        // A package that failed its digest does not stay to be installed later.
        if (c.offer.md5 == wrong.md5) {
            EXPECT_FALSE(fs::exists(m_dir / "home/tmp/basic.zip"));
        }
    }
}

TEST_F(UpgradeOnLoopback, ACutDownloadResumesWhereItStoppedAfterARestart) {
    const std::string strZip = ZipFixture("basic.zip");
    ASSERT_GT(strZip.size(), 12288u);
    m_versions.SetOffers({Offer("Pack", "basic.zip", strZip, "pkgs", 1, 1)});
    loopback::UpgradeFaults cut;
    cut.fail_ranges_from = 8192;
    m_versions.SetFaults(cut);
    RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UpgradeService"); });
    EXPECT_EQ((std::vector<uint32_t>{0, 4096, 8192}), m_versions.range_offsets());
    EXPECT_EQ(8192u, fs::file_size(m_dir / "home/tmp/basic.zip"));
    EXPECT_FALSE(fs::exists(m_dir / "home/pkgs/hello.txt"));

    // A restarted client asks for the rest only.
    NewService();
    m_versions.SetFaults({});
    const std::vector<Event> events =
        RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UPDS_Done"); });
    const std::vector<uint32_t> offsets = m_versions.range_offsets();
    ASSERT_GT(offsets.size(), 3u);
    EXPECT_EQ(8192u, offsets[3]);
    EXPECT_EQ(strZip, TempFolder::Read(m_dir / "home/tmp/basic.zip"));
    EXPECT_TRUE(fs::exists(m_dir / "home/pkgs/dir/sub/data.bin"));
    EXPECT_EQ(Md5Hex(strZip), Record("Pack", "CurMD5"));

    // Cut again, then the server offers another version: it starts afresh.
    m_versions.SetOffers({Offer("Pack2", "basic.zip", strZip, "pkgs2", 1, 1)});
    m_versions.SetFaults(cut);
    RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UpgradeService"); });
    NewService();
    m_versions.SetFaults({});
    m_versions.SetOffers({Offer("Pack2", "basic.zip", ZipFixture("concat.zip"), "pkgs2", 1, 1)});
    const size_t nBefore = m_versions.range_offsets().size();
    RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UPDS_Done"); });
    EXPECT_EQ(0u, m_versions.range_offsets().at(nBefore));
    EXPECT_TRUE(fs::exists(m_dir / "home/pkgs2/other.txt") ||
                fs::exists(m_dir / "home/pkgs2/hello.txt"));
    EXPECT_EQ(Md5Hex(ZipFixture("concat.zip")), Record("Pack2", "CurMD5"));
}

TEST_F(UpgradeOnLoopback, WithoutTheQueryOnlyTheConfigurationFileIsFetched) {
    const std::string strJson = "{\"pkgs\":[" + std::string(9000, ' ') + "]}";
    m_versions.SetOffers({Offer("upgrade", "upgrade.json", strJson, "", 1, 1)});
    m_service->SetOption("ExpandParam", 0, 0);
    const std::vector<Event> events =
        RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UPDS_Done"); });
    EXPECT_TRUE(events.back().Has("\"PkgList\": \"upgrade.json,\"")) << events.back().strBody;
    size_t nDone = 0;
    for (const Event& e : events) nDone += e.strName == "UPDS_Done";
    EXPECT_EQ(1u, nDone);
    EXPECT_EQ(0, m_versions.queries());
    EXPECT_EQ(strJson, TempFolder::Read(m_dir / "home/tmp/upgrade.json"));
    EXPECT_EQ((std::vector<uint32_t>{0, 4096, 8192}), m_versions.range_offsets());
}

TEST_F(UpgradeOnLoopback, NothingToWaitForIsDoneBeforeTheFirstDownload) {
    const std::string strCfg(5000, 'c');
    m_versions.SetOffers({Offer("Cfg", "settings.json", strCfg, "cfg", 2, 2)});
    const std::vector<Event> events = RunUntil([](const std::vector<Event>& v) {
        size_t n = 0;
        for (const Event& e : v) n += e.strName == "UPDS_progress";
        return n == 2;
    });
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("UPDS_Done", events.front().strName);
    ASSERT_TRUE(m_manager->WaitUntil([&] { return Record("Cfg", "CurMD5") == Md5Hex(strCfg); }));
}

TEST_F(UpgradeOnLoopback, AFrameworkRowIsFetchedAloneAndRecordedAsTheFrameworkVersion) {
    const std::string strFrame(9000, 'f');
    loopback::UpgradeOffer frame = Offer("Frame", "frame.pkg", strFrame, "", 1, 1);
    frame.version_st = 2;
    frame.pkg_type = 0;
    m_versions.SetOffers(
        {frame, Offer("Pack", "basic.zip", ZipFixture("basic.zip"), "pkgs", 1, 1)});
    m_service->SetOption("ExpandParam", 1, 1);
    const std::vector<Event> events =
        RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UPDS_Done"); });
    EXPECT_TRUE(events.back().Has("\"PkgList\": \"frame.pkg,\"")) << events.back().strBody;
    EXPECT_EQ(strFrame, TempFolder::Read(m_dir / "home/tmp/frame.pkg"));
    EXPECT_EQ(Md5Hex(strFrame), Record("Frame", "CurFrameworkVer"));
    EXPECT_FALSE(fs::exists(m_dir / "home/pkgs")) << "the rows after the framework are not read";
    EXPECT_EQ(3u, m_versions.range_offsets().size());
}

TEST_F(UpgradeOnLoopback, ADirectFrameworkDownloadResumesFromItsFirstRange) {
    const std::string strFrame = ZipFixture("basic.zip");
    loopback::UpgradeOffer frame = Offer("apple", "frame.pkg", strFrame, "", 1, 1);
    m_versions.SetOffers({frame});
    m_service->SetOption("Param", 1, "frame.pkg", "5.03");
    loopback::UpgradeFaults cut;
    cut.fail_ranges_from = 8192;
    m_versions.SetFaults(cut);
    RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UpgradeService"); });
    EXPECT_EQ(0, m_versions.queries());
    EXPECT_EQ(8192u, fs::file_size(m_dir / "home/tmp/frame.pkg"));

    // The first range tells the digest; the stored part fits it, so the
    // download goes on from where it stopped.
    NewService();
    m_service->SetOption("Param", 1, "frame.pkg", "5.03");
    m_versions.SetFaults({});
    RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UPDS_Done"); });
    const std::vector<uint32_t> offsets = m_versions.range_offsets();
    ASSERT_GT(offsets.size(), 5u);
    EXPECT_EQ((std::vector<uint32_t>{0, 4096, 8192, 0, 8192}),
              std::vector<uint32_t>(offsets.begin(), offsets.begin() + 5));
    EXPECT_EQ(strFrame, TempFolder::Read(m_dir / "home/tmp/frame.pkg"));
    // (The digest of the range answers, written in capitals.)
    std::string strVersion = Record("apple", "CurFrameworkVer");
    for (char& c : strVersion) c = (char)tolower((unsigned char)c);
    EXPECT_EQ(Md5Hex(strFrame), strVersion);
}

// A session manager that only has an engine (a fake one, which keeps the
// configuration it is given).
class EngineOnly final : public zav::mobile::ISessionManager {
public:
    DWORD StartEngine(const char*) override { return 0; }
    void Shutdown() override {}
    zav::mobile::ISession* CreateSession(const char*) override { return nullptr; }
    void DestroySession(const char*) override {}
    void DetachSession(zav::mobile::ISession*) override {}
    zav::mobile::ISession* FindSession(const char*) override { return nullptr; }
    zav::mobile::ISession* FindSessionByClient(zav::roved::IClient*) override { return nullptr; }
    int PopEvent(zav::mobile::SessionEventRecord*) override { return 0; }
    void PushEvent(const zav::mobile::SessionEventRecord*) override {}
    zav::roved::IEngine* GetEngine() override { return &engine; }
    zav::roved::IJobQueue* GetDefaultJobQueue() override { return nullptr; }
    zav::roved::IJobQueue* GetSyncQueue() override { return nullptr; }
    void AddEventHook(zav::mobile::IEventHook*) override {}
    void RemoveEventHook(zav::mobile::IEventHook*) override {}
    fake::Engine engine;
};

TEST_F(UpgradeOnLoopback, AnEngineConfigurationPackageReachesTheEngine) {
    // The package, made by the zip program: the engine configuration.
    const std::string strXml = "<TAEngine><ClusterGroup/></TAEngine>\n";
    m_dir.Write("src/roved.xml", strXml);
    ASSERT_EQ(0, std::system(
                     ("cd '" + (m_dir / "src") + "' && zip -q -X ../roved.zip roved.xml").c_str()));
    const std::string strZip = TempFolder::Read(m_dir / "roved.zip");
    m_dir.Write("home/syscfg/roved.xml", "<TAEngine/>\n");
    CCfgOther roved(CfgType_Other, (m_dir / "home/syscfg/roved.xml").c_str(), FALSE, FALSE);
    EngineOnly manager;
    m_appCore->m_pRovedCfg = &roved;
    m_appCore->m_pManager = &manager;
    m_versions.SetOffers({Offer("ROVEDxml", "roved.zip", strZip, "syscfg", 1, 1)});
    RunUntil([](const std::vector<Event>& v) { return EndsWith(v, "UPDS_Done"); });
    EXPECT_EQ(strXml, TempFolder::Read(m_dir / "home/syscfg/roved.xml"));
    EXPECT_EQ(strXml, manager.engine.m_strConfigXml);
    m_appCore->m_pRovedCfg = nullptr;
    m_appCore->m_pManager = nullptr;
}

TEST_F(UpgradeOnLoopback, ARunUnderWayAnswersOneAndAQueryErrorReachesTheScreens) {
    loopback::UpgradeFaults faults;
    faults.query_error = -17;
    faults.query_message = "version server busy";
    m_versions.SetFaults(faults);
    EXPECT_EQ(0, m_service->Run(0, "", 0));
    EXPECT_EQ(1, m_service->Run(0, "", 0)) << "the query is under way";
    loopsession::Delivered d;
    ASSERT_TRUE(m_collector.WaitFor(SE_JOBDONE, &d));
    EXPECT_EQ((DWORD)-17, d.dwErrType);
    EXPECT_NE(std::string::npos, d.strBody.find("version server busy"));
    EXPECT_EQ(1, m_versions.queries());
    Quiesce();
}

}  // namespace
