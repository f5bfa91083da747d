// The self-selected stock synchronisation over a recording session: the
// version decides between upload, download and nothing; generated lists of
// 1,023, 1,024 and 7,681 bytes go plain, compressed or are refused;
// downloads are stored byte for byte or merged; group names from the server
// that could leave the user folder are refused.
#include <gtest/gtest.h>

#include <iconv.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <memory>

#include "datasvc_fakes.h"
#include "ix_answer.h"
#include "feature/iximplv2.h"
#include "selfstockds.h"
#include "selfstock_lists.h"
#include "selfstocklist.h"
#include "temp_folder.h"

namespace {

// A code page 936 text as UTF-8, through iconv.
std::string Gbk(const std::string& text) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    std::string out(text.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size(), outLeft = out.size();
    char* pOut = out.data();
    const size_t n = iconv(cd, &in, &inLeft, &pOut, &outLeft);
    iconv_close(cd);
    if (n == (size_t)-1) return "<not GBK>";
    out.resize(out.size() - outLeft);
    return out;
}

using zav::mobile::CSelfStockDS;
using Row = std::vector<std::string>;
using ixtest::IXAnswer;

std::string Pack(const std::string& str) {
    std::vector<Bytef> zip(compressBound(str.size()));
    uLongf n = zip.size();
    compress(zip.data(), &n, reinterpret_cast<const Bytef*>(str.data()), str.size());
    std::string out(n * 2 + 8, '\0');
    const int nText =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), zip.data(), (int)n);
    out.resize(nText);
    return out;
}

class SelfStockRig {
public:
    SelfStockRig() {
        core.m_open = [this](const char* lpszName) -> zav::mobile::ILocalCfg* {
            auto& p = files[lpszName];
            if (!p) {
                if (strcmp(lpszName, "datacache.json") == 0)
                    p = std::make_unique<CCfgJson>(CfgType_MemCache, "", FALSE, FALSE);
                else
                    p = std::make_unique<CCfgOther>(CfgType_Other, (dir / lpszName).c_str(), FALSE,
                                                    FALSE);
            }
            return p.get();
        };
        service = std::make_unique<CSelfStockDS>(&client, &core);
    }
    void WriteList(const std::string& str) { dir.Write("zxg.blk", str); }
    std::string ReadList(const char* lpszName = "zxg.blk") {
        return TempFolder::Read(dir / lpszName);
    }
    // Starts a synchronisation and answers "ZXG:QueryVer".
    void Sync(const std::string& strServerVer, int nZip, bool bLocalChange = false,
              bool bForce = false, bool bMerge = false) {
        service->SetOption("GroupName", "zxg", (int)bLocalChange);
        service->SetOption("FroceUp", (int)bForce);
        service->SetOption("MergeDown", (int)bMerge);
        service->SetOption("UserID", "U1");
        service->Run(0, "", 0);
        ASSERT_FALSE(session.Sent().empty());
        dsfake::Job* pQuery = session.Sent().back();
        ASSERT_EQ("ZXG:QueryVer", pQuery->m_strName);
        session.Answer(pQuery, IXAnswer("ZXG:QueryVer", 0, "", {"GroupName", "Version", "IFZip"},
                                        {{"zxg", strServerVer, std::to_string(nZip)}}));
    }
    // The last result event's text, or the name of the request sent last.
    std::string Outcome() {
        auto delivered = session.TakeDelivered();
        // The service's own texts travel in code page 936, as the screens read them.
        if (!delivered.empty()) return Gbk(delivered.back().strErrInfo);
        return "sent " + session.Sent().back()->m_strName;
    }

    TempFolder dir;
    dsfake::Session session;
    dsfake::Client client{&session};
    dsfake::AppCore core{&session, &client, dir.Path() + "/"};
    std::map<std::string, std::unique_ptr<zav::mobile::ILocalCfg>> files;
    std::unique_ptr<CSelfStockDS> service;
};

TEST(SelfStockDS, VersionsDecide) {
    const std::string strList = "SH600000\r\nSZ000001\r\n";
    const std::string strVer = selfstock::Version(strList);
    struct Case {
        const char* lpszCase;
        std::string strServerVer;
        bool bLocalChange, bForce;
        std::string strOutcome;
    };
    const Case cases[] = {
        {"equal", strVer, false, false, "自选股版本相同,不需要更新"},
        {"equal, changed locally", strVer, true, false, "sent ZXG:UpSelfStock"},
        {"different", "other", false, false, "sent ZXG:DownSelfStock"},
        {"different, forced", "other", false, true, "sent ZXG:UpSelfStock"},
        {"server has none", "", false, false, "sent ZXG:UpSelfStock"},
    };
    for (const Case& c : cases) {
        SelfStockRig rig;
        rig.WriteList(strList);
        rig.Sync(c.strServerVer, 1, c.bLocalChange, c.bForce);
        EXPECT_EQ(c.strOutcome, rig.Outcome()) << c.lpszCase;
    }
}

TEST(SelfStockDS, GeneratedListsGoPlainCompressedOrAreRefused) {
    struct Case {
        size_t nBytes;
        int nZip;
        const char* lpszOutcome;
        bool bPlainInBody;
    };
    const Case cases[] = {
        {1023, 1, "sent ZXG:UpSelfStock", true},
        {1024, 1, "sent ZXG:UpSelfStock", false},
        {1024, 0, "sent ZXG:UpSelfStock", true},
        {7681, 1, "sent ZXG:UpSelfStock", false},
        {7681, 0, "自选股条数太多,请删除一部分重新同步", false},
        {70000, 1, "自选股条数太多,请删除一部分重新同步", false},  // read whole, never cut
    };
    for (const Case& c : cases) {
        SelfStockRig rig;
        const std::string strList = MakeStockList(c.nBytes);
        ASSERT_EQ(c.nBytes, strList.size());
        rig.WriteList(strList);
        rig.Sync("", c.nZip);
        EXPECT_EQ(c.lpszOutcome, rig.Outcome()) << c.nBytes << " zip " << c.nZip;
        if (std::string(c.lpszOutcome).rfind("sent", 0) == 0) {
            const std::string& strBody = rig.session.Sent().back()->m_strBody;
            EXPECT_EQ(c.bPlainInBody, strBody.find("SZ000001") != std::string::npos) << c.nBytes;
            EXPECT_NE(std::string::npos, strBody.find("U1"));
        }
    }
}

TEST(SelfStockDS, UploadAnswerRecordsTheVersion) {
    SelfStockRig rig;
    rig.WriteList("A\r\n");
    rig.Sync("", 1);
    rig.session.Answer(
        rig.session.Sent().back(),
        IXAnswer("ZXG:UpSelfStock", 0, "", {"Version", "GroupName"}, {{"v9", "zxg"}}));
    EXPECT_EQ("自选股上传完成", rig.Outcome());
    char sz[16] = "";
    rig.files["datacache.json"]->GetString("SelfStock/zxg", "localver", sz, sizeof(sz), -1, 0);
    EXPECT_STREQ("v9", sz);
    // A refused upload hands the server's number and message on.
    rig.Sync("", 1);
    rig.session.Answer(rig.session.Sent().back(), IXAnswer("ZXG:UpSelfStock", -3, "满了", {}, {}));
    auto delivered = rig.session.TakeDelivered();
    ASSERT_EQ(1u, delivered.size());
    EXPECT_EQ("满了", delivered[0].strErrInfo);
    EXPECT_EQ((DWORD)-3, delivered[0].dwErrType);
}

TEST(SelfStockDS, DownloadsStoredByteForByteOrMerged) {
    struct Case {
        const char* lpszCase;
        bool bMerge, bZip;
        std::string strServer, strGroup, strOutcome, strFile;
    };
    const Case cases[] = {
        {"plain", false, false, "B\r\r\nC\r\n", "zxg", "自选股下载完成", "B\r\r\nC\r\n"},
        {"packed", false, true, "B\r\nC\r\n", "zxg", "自选股下载完成", "B\r\nC\r\n"},
        {"merged", true, true, "B\r\r\nC\r\n", "zxg", "自选股下载完成", "A\r\nB\r\nC\r\n"},
        {"answer's group names the file", false, false, "Z\r\n", "grp2", "自选股下载完成", ""},
        {"group leaving the folder", false, false, "Z\r\n", "../evil", "自选股分组名无效", ""},
        {"bad packing", false, true, "", "zxg", "自选股解压失败", ""},
    };
    for (const Case& c : cases) {
        SelfStockRig rig;
        rig.WriteList("A\r\nB\r\n");
        rig.Sync("other", 1, false, false, c.bMerge);
        ASSERT_EQ("sent ZXG:DownSelfStock", rig.Outcome()) << c.lpszCase;
        const std::string strSent = c.strServer.empty() ? "@@@@"
                                    : c.bZip            ? Pack(c.strServer)
                                                        : c.strServer;
        rig.session.Answer(rig.session.Sent().back(),
                           IXAnswer("ZXG:DownSelfStock", 0, "",
                                    {"Version", "SelfStock", "DeviceName", "GroupName", "IFZip"},
                                    {{"v2", strSent, "pad", c.strGroup, c.bZip ? "1" : "0"}}));
        EXPECT_EQ(c.strOutcome, rig.Outcome()) << c.lpszCase;
        if (!c.strFile.empty()) {
            EXPECT_EQ(c.strFile, rig.ReadList()) << c.lpszCase;
        }
        if (c.strGroup == "grp2") {
            EXPECT_EQ("Z\r\n", rig.ReadList("grp2.blk"));
            EXPECT_EQ("A\r\nB\r\n", rig.ReadList());
        }
        if (c.strGroup == "../evil") {
            EXPECT_FALSE(std::filesystem::exists(rig.dir / "../evil.blk"));
        }
    }
}

TEST(SelfStockDS, NoClientForTheSessionAndBadGroupSendNothing) {
    SelfStockRig rig;
    rig.core.m_bHasClient = false;
    rig.service->SetOption("GroupName", "zxg", 0);
    rig.service->Run(0, "", 0);
    EXPECT_TRUE(rig.session.Sent().empty());
    EXPECT_EQ(1u, rig.session.TakeDelivered().size());
    rig.core.m_bHasClient = true;
    rig.service->SetOption("GroupName", "a/b", 0);
    rig.service->Run(0, "", 0);
    EXPECT_TRUE(rig.session.Sent().empty());
    EXPECT_EQ(1, rig.service->SetOption("Unknown"));
}

}  // namespace
