// The session layer's data services over answers of any content, each
// through the service's own answer path on a recording session. The first
// byte picks what the rest is:
//   0  the self-stock download's list: sent as it is or packed here (zlib,
//      then base64), with the second byte choosing the packing, the merge
//      and the group name, so that unpacking, merging and storing zxg.blk
//      run on any list;
//   1  the self-stock download answer's whole body;
//   2  the upgrade version answer's rows ('\n' between rows, '|' between
//      the values of PKGType, PKGName, PKGFileName, PKGMD5, UnZipPath,
//      PKGSize, UpType, LastestVersion, URLType, UNZip, VersionST);
//   3  the upgrade version answer's whole body;
//   4  an upgrade package: announced with its true size and digest,
//      delivered in ranges and installed (unpacked under the home folder);
//   5  the stored list zxg.blk: uploaded as the service reads it (plain or
//      compressed, as the second byte says), or merged with a download.
// Nothing may be read outside an answer, and nothing may be written outside
// the run's folder. HTTP downloads are never started: URLType 2 is avoided.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datasvc_fakes.h"
#include "ix_answer.h"
#include "localcfg_kinds.h"
#include "safevcrt_text.h"
#include "scratch_folder.h"
#include "selfstockds.h"
#include "upgrade_install.h"
#include "upgradeservice.h"

namespace {

using ixtest::IXAnswer;
using Row = std::vector<std::string>;

// A recording session, its client and application core, over a fresh folder
// of the run; datacache.json lives in memory, the other files in the folder.
struct Rig {
    explicit Rig(const std::string& strFolder) : dir(strFolder) {
        core.m_open = [this](const char* lpszName) -> zav::mobile::ILocalCfg* {
            auto& p = files[lpszName];
            if (!p) {
                if (strcmp(lpszName, "datacache.json") == 0)
                    p = std::make_unique<CCfgJson>(CfgType_MemCache, "", FALSE, FALSE);
                else
                    p = std::make_unique<CCfgOther>(CfgType_Other, (dir + lpszName).c_str(), FALSE,
                                                    FALSE);
            }
            return p.get();
        };
    }
    // The last job sent of the name (or class, for raw jobs); null when none.
    dsfake::Job* LastSent(const std::string& strName, size_t nFrom) {
        const std::vector<dsfake::Job*> sent = session.Sent();
        for (size_t i = sent.size(); i > nFrom; --i)
            if (sent[i - 1]->m_strName == strName || sent[i - 1]->m_strClass == strName)
                return sent[i - 1];
        return nullptr;
    }

    std::string dir;
    dsfake::Session session;
    dsfake::Client client{&session, dir};
    dsfake::AppCore core{&session, &client, dir};
    std::map<std::string, std::unique_ptr<zav::mobile::ILocalCfg>> files;
};

std::string Pack(const std::string& str) {
    std::vector<Bytef> zip(compressBound(str.size()));
    uLongf n = zip.size();
    if (compress(zip.data(), &n, reinterpret_cast<const Bytef*>(str.data()), str.size()) != Z_OK)
        return "";
    std::string out(n * 2 + 8, '\0');
    const int nText = Base64Encode(zip.data(), (int)n, out.data(), (int)out.size());
    out.resize(nText > 0 ? (size_t)nText : 0);
    return out;
}

// The stored list of the self-stock runs that do not fuzz it.
const char kStoredList[] = "SH600000\r\nSZ000001\r\n";

void SelfStock(Rig& rig, uint8_t bFlags, const std::string& strRest, bool bRawBody) {
    zav::mobile::CSelfStockDS service(&rig.client, &rig.core);
    rig.core.m_strHome = rig.dir;
    fuzzscratch::WriteFile(rig.dir + "zxg.blk", kStoredList, sizeof(kStoredList) - 1);
    service.SetOption("GroupName", "zxg", 0);
    service.SetOption("FroceUp", 0);
    service.SetOption("MergeDown", (int)(bFlags & 2) >> 1);
    service.SetOption("UserID", "U1");
    service.Run(0, "", 0);
    dsfake::Job* pQuery = rig.LastSent("ZXG:QueryVer", 0);
    if (pQuery == nullptr) return;
    const bool bZip = (bFlags & 1) != 0;
    rig.session.Answer(pQuery, IXAnswer("ZXG:QueryVer", 0, "", {"GroupName", "Version", "IFZip"},
                                        {{"zxg", "other", bZip ? "1" : "0"}}));
    dsfake::Job* pDown = rig.LastSent("ZXG:DownSelfStock", 0);
    if (pDown == nullptr) return;
    if (bRawBody) {
        rig.session.Answer(pDown, strRest);
        return;
    }
    static const char* const kGroups[] = {"zxg", "grp2", "../evil", "a/b"};
    rig.session.Answer(pDown, IXAnswer("ZXG:DownSelfStock", 0, "",
                                       {"Version", "SelfStock", "DeviceName", "GroupName", "IFZip"},
                                       {{"v2", bZip ? Pack(strRest) : strRest, "dev",
                                         kGroups[(bFlags >> 2) & 3], bZip ? "1" : "0"}}));
}

// The stored list is the input: a forced upload reads and packs it, a
// download merges into it.
void StoredList(Rig& rig, uint8_t bFlags, const std::string& strList) {
    zav::mobile::CSelfStockDS service(&rig.client, &rig.core);
    rig.core.m_strHome = rig.dir;
    fuzzscratch::WriteFile(rig.dir + "zxg.blk", strList.data(), strList.size());
    const bool bUpload = (bFlags & 1) != 0;
    service.SetOption("GroupName", "zxg", 1);
    service.SetOption("FroceUp", (int)bUpload);
    service.SetOption("MergeDown", 1);
    service.SetOption("UserID", "U1");
    service.Run(0, "", 0);
    dsfake::Job* pQuery = rig.LastSent("ZXG:QueryVer", 0);
    if (pQuery == nullptr) return;
    rig.session.Answer(pQuery, IXAnswer("ZXG:QueryVer", 0, "", {"GroupName", "Version", "IFZip"},
                                        {{"zxg", "other", (bFlags & 2) ? "1" : "0"}}));
    if (dsfake::Job* pUp = rig.LastSent("ZXG:UpSelfStock", 0)) {
        rig.session.Answer(pUp, IXAnswer("ZXG:UpSelfStock", 0, "", {"Version"}, {{"v3"}}));
        return;
    }
    if (dsfake::Job* pDown = rig.LastSent("ZXG:DownSelfStock", 0))
        rig.session.Answer(pDown,
                           IXAnswer("ZXG:DownSelfStock", 0, "",
                                    {"Version", "SelfStock", "DeviceName", "GroupName", "IFZip"},
                                    {{"v2", "SZ000002\r\nSH600000\r\r\n", "dev", "zxg", "0"}}));
}

const char* const kUpgradeFields[] = {"PKGType",   "PKGName", "PKGFileName", "PKGMD5",
                                      "UnZipPath", "PKGSize", "UpType",      "LastestVersion",
                                      "URLType",   "UNZip",   "VersionST"};
constexpr size_t kUpgradeFieldCount = sizeof(kUpgradeFields) / sizeof(kUpgradeFields[0]);
constexpr size_t kUrlTypeField = 8;

std::vector<std::string> Split(const std::string& str, char c) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t next = str.find(c, at);
        parts.push_back(str.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) return parts;
        at = next + 1;
    }
}

// Starts a query run; the query job, or null.
dsfake::Job* StartQuery(Rig& rig, zav::mobile::CUpgradeService& service) {
    // Query first, no framework: packages are fetched over the session only.
    service.SetOption("ExpandParam", 1, 0);
    service.Run(0, "", 0);
    return rig.LastSent("VersionAdm2:QueryUpgradeInfo", 0);
}

// Answers the raw range requests the service sends from the file's bytes,
// as the version server does; a bounded number of rounds.
void AnswerRanges(Rig& rig, const std::string& strFile, size_t nSent) {
    for (int nRound = 0; nRound < 64; ++nRound) {
        const std::vector<dsfake::Job*> sent = rig.session.Sent();
        if (sent.size() <= nSent) return;
        dsfake::Job* pJob = sent.back();
        nSent = sent.size();
        if (pJob->m_strClass != "CTAJob_RAW" || pJob->m_strBody.size() < 54) return;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(pJob->m_strBody.data());
        const uint32_t dwOffset = p[48] | (p[49] << 8) | (p[50] << 16) | ((uint32_t)p[51] << 24);
        const uint32_t dwAsked = p[52] | (p[53] << 8);
        const size_t nFrom = dwOffset < strFile.size() ? dwOffset : strFile.size();
        const std::string strRange = strFile.substr(nFrom, dwAsked);
        std::string strAnswer(22, '\0');
        const uint32_t dwSize = (uint32_t)strFile.size();
        for (int i = 0; i < 4; ++i) strAnswer[i] = (char)(dwSize >> (8 * i));
        // The digest field: the file's MD5 as the query answer gave it.
        unsigned char digest[16] = {};
        const std::string strHex = zav::mobile::upgrade::FileMD5Hex(rig.dir + "package.src");
        for (size_t i = 0; i < 16 && strHex.size() == 32; ++i)
            digest[i] = (unsigned char)strtoul(strHex.substr(i * 2, 2).c_str(), nullptr, 16);
        memcpy(&strAnswer[4], digest, 16);
        strAnswer[20] = (char)(strRange.size() & 0xFF);
        strAnswer[21] = (char)(strRange.size() >> 8);
        rig.session.Answer(pJob, strAnswer + strRange);
    }
}

void Upgrade(Rig& rig, int nMode, const std::string& strRest) {
    zav::mobile::CUpgradeService service(&rig.client, &rig.core);
    rig.core.m_strHome = rig.dir + "home/";
    std::filesystem::create_directories(rig.core.m_strHome);
    dsfake::Job* pQuery = StartQuery(rig, service);
    if (pQuery == nullptr) return;
    const size_t nSent = rig.session.Sent().size();
    if (nMode == 3) {
        rig.session.Answer(pQuery, strRest);
    } else if (nMode == 2) {
        std::vector<Row> rows;
        for (const std::string& strLine : Split(strRest, '\n')) {
            Row row = Split(strLine, '|');
            row.resize(kUpgradeFieldCount);
            if (row[kUrlTypeField] == "2") row[kUrlTypeField] = "0";
            rows.push_back(row);
            if (rows.size() == 8) break;
        }
        rig.session.Answer(
            pQuery,
            IXAnswer("VersionAdm2:QueryUpgradeInfo", 0, "",
                     std::vector<std::string>(kUpgradeFields, kUpgradeFields + kUpgradeFieldCount),
                     rows));
        AnswerRanges(rig, "", nSent);
    } else {
        // The package: its true size and digest, unpacked into "mod".
        fuzzscratch::WriteFile(rig.dir + "package.src", strRest.data(), strRest.size());
        const std::string strMD5 = zav::mobile::upgrade::FileMD5Hex(rig.dir + "package.src");
        rig.session.Answer(
            pQuery,
            IXAnswer("VersionAdm2:QueryUpgradeInfo", 0, "",
                     std::vector<std::string>(kUpgradeFields, kUpgradeFields + kUpgradeFieldCount),
                     {{"1", "mod", "mod.zip", strMD5, "mod", std::to_string(strRest.size()), "1",
                       "2", "0", "1", "0"}}));
        AnswerRanges(rig, strRest, nSent);
    }
}

// Removes the run's folder and everything under it.
void RemoveRun(const std::string& strRun) {
    std::error_code ignored;
    std::filesystem::remove_all(strRun, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string& strScratch = fuzzscratch::Folder();
    const std::string strParent = strScratch + "run/";
    const std::string strRun = strParent + "r/";
    std::filesystem::create_directories(strRun);
    const std::string strRest(reinterpret_cast<const char*>(data) + 2, size - 2);
    {
        Rig rig(strRun);
        switch (data[0] % 6) {
            case 0:
                SelfStock(rig, data[1], strRest, false);
                break;
            case 1:
                SelfStock(rig, data[1], strRest, true);
                break;
            case 5:
                StoredList(rig, data[1], strRest);
                break;
            default:
                Upgrade(rig, data[0] % 6, strRest);
                break;
        }
    }
    // Nothing beside the run's folder: no name of an answer led out of it.
    size_t nOthers = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(strParent, error))
        nOthers += entry.path().filename() != "r" ? 1 : 0;
    if (nOthers != 0) __builtin_trap();
    RemoveRun(strParent);
    return 0;
}
