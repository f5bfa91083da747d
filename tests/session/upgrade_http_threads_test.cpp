// The upgrade service fetching packages by HTTP range requests from lighttpd
// on 127.0.0.1 (on the downloader's worker thread) while the query goes over
// the quote session: a package is checked against the query's digest, not
// the server's ETag; a 404 moves on without writing the error page; a
// partial file from an earlier run is continued, or started again when it
// belongs to another version.
#include <filesystem>

#include "proxy_process.h"
#include "upgrade_loopback_support.h"

namespace {

using upgradetest::Event;
using upgradetest::Md5Hex;
using upgradetest::UpgradeOnLoopback;
using upgradetest::ZipFixture;
namespace fs = std::filesystem;

class UpgradeOverHttp : public UpgradeOnLoopback {
protected:
    void SetUp() override {
        UpgradeOnLoopback::SetUp();
        const std::string strProgram = proxytest::FindProgram("lighttpd");
        ASSERT_FALSE(strProgram.empty()) << "lighttpd is installed by scripts/setup.sh";
        m_strZip = ZipFixture("basic.zip");
        m_dir.Write("www/pkg/basic.zip", m_strZip);
        m_port = proxytest::FreeLoopbackPort();
        const std::string strConf =
            m_dir.Write("lighttpd.conf",
                        "server.document-root = \"" + m_dir.Path() + "/www\"\n" +
                            "server.bind = \"127.0.0.1\"\nserver.port = " + std::to_string(m_port) +
                            "\nserver.errorlog = \"" + m_dir.Path() + "/error.log\"\n" +
                            "server.http-parseopts = (\"header-strict\" => \"disable\")\n");
        ASSERT_TRUE(m_http.Start({strProgram, "-D", "-f", strConf}, m_port, m_dir / "out.log"));
    }

    loopback::UpgradeOffer Offer(const std::string& strName, const std::string& strFile,
                                 const std::string& strMD5) {
        loopback::UpgradeOffer o;
        o.name = strName;
        o.file_name = "http://127.0.0.1:" + std::to_string(m_port) + "/pkg/" + strFile;
        o.md5 = strMD5;
        o.unzip_path = "pkgs";
        o.url_type = 2;
        return o;
    }
    static bool Ended(const std::vector<Event>& v) {
        return EndsWith(v, "UPDS_Done") || EndsWith(v, "UpgradeService");
    }
    long FirstProgress(const std::vector<Event>& events) {
        for (const Event& e : events)
            if (e.strName == "UPDS_progress") return e.Number("AlreadDownLen");
        return -1;
    }

    std::string m_strZip;
    uint16_t m_port = 0;
    proxytest::ProxyProcess m_http;
};

TEST_F(UpgradeOverHttp, A404MovesOnAndTheNextPackageIsInstalled) {
    m_versions.SetOffers(
        {Offer("Gone", "gone.zip", Md5Hex("x")), Offer("Pack", "basic.zip", Md5Hex(m_strZip))});
    const std::vector<Event> events = RunUntil(Ended);
    ASSERT_EQ("UPDS_Done", events.back().strName) << events.back().strBody;
    EXPECT_TRUE(events.back().Has("gone.zip,http:")) << events.back().strBody;
    EXPECT_FALSE(fs::exists(m_dir / "home/tmp/gone.zip")) << "no error page written";
    EXPECT_EQ(m_strZip, TempFolder::Read(m_dir / "home/tmp/basic.zip"));
    EXPECT_EQ(40000u, fs::file_size(m_dir / "home/pkgs/dir/sub/data.bin"));
    EXPECT_EQ(Md5Hex(m_strZip), Record("Pack", "CurMD5")) << "the query's digest, not the ETag";
    EXPECT_EQ("", Record("Gone", "CurMD5"));
}

TEST_F(UpgradeOverHttp, AFileOtherThanTheQuerysDigestIsNotInstalled) {
    m_versions.SetOffers({Offer("Pack", "basic.zip", Md5Hex("another version"))});
    const std::vector<Event> events = RunUntil(Ended);
    ASSERT_EQ("UpgradeService", events.back().strName);
    EXPECT_TRUE(events.back().Has("文件下载失败")) << events.back().strBody;
    EXPECT_FALSE(fs::exists(m_dir / "home/tmp/basic.zip"));
    EXPECT_FALSE(fs::exists(m_dir / "home/pkgs"));
    EXPECT_EQ("", Record("Pack", "CurMD5"));
}

TEST_F(UpgradeOverHttp, APartialFileIsContinuedOnlyForTheSameVersion) {
    const struct {
        const char* lpszName;
        std::string strPartial;
        std::string strStoredHash;
        long nFirstProgress;
    } cases[] = {
        {"same version", m_strZip.substr(0, 8192), Md5Hex(m_strZip), 8192 + 4096},
        {"another version", std::string(8192, 'z'), Md5Hex("older"), 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpszName);
        fs::remove_all(m_dir / "home/pkgs");
        m_dataCache.SetString("Upgrade/Pack", "CurMD5", "", LOCALCFG_NOROW, 0);
        m_dir.Write("home/tmp/basic.zip", c.strPartial);
        m_dataCache.SetInt("Upgrade/Pack", "AlreadyDownLen", 8192, LOCALCFG_NOROW, 0);
        m_dataCache.SetInt("Upgrade/Pack", "FileLen", (int)m_strZip.size(), LOCALCFG_NOROW, 0);
        m_dataCache.SetString("Upgrade/Pack", "Hash", c.strStoredHash.c_str(), LOCALCFG_NOROW, 0);
        m_versions.SetOffers({Offer("Pack", "basic.zip", Md5Hex(m_strZip))});
        const std::vector<Event> events = RunUntil(Ended);
        ASSERT_EQ("UPDS_Done", events.back().strName) << events.back().strBody;
        EXPECT_EQ(c.nFirstProgress, FirstProgress(events));
        EXPECT_EQ(m_strZip, TempFolder::Read(m_dir / "home/tmp/basic.zip"));
        EXPECT_TRUE(fs::exists(m_dir / "home/pkgs/hello.txt"));
    }
}

}  // namespace
