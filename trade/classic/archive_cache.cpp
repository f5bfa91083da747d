#include "archive_cache.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "date/calendar.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "tsha2.h"

namespace trade {

namespace {

// Archives are a few kilobytes; a larger file is not one of ours and is not
// read into memory.
constexpr uintmax_t kMaxArchiveBytes = 8u << 20;
constexpr mode_t kArchiveMode = 0600;

bool IsSafeName(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

template <class Record>
bool WriteArchive(const std::string& path, std::string_view key, std::string_view className,
                  const Record& record) {
    if (path.empty()) return false;
    platform::KeyedArchiver coder;
    coder.encodeRecord(record, key);
    const std::optional<std::string> bytes =
        platform::ArchiveDictionary(coder.dictionary(), className);
    if (!bytes || !platform::WriteFileAtomically(path, *bytes, kArchiveMode)) {
        platform::SystemLog("trade archive: " + std::string(key) + " not written");
        return false;
    }
    // An existing file keeps its bits through the atomic write: narrow them.
    ::chmod(path.c_str(), kArchiveMode);
    return true;
}

// The record of an archive file; nothing for a missing, empty, oversized or
// damaged file (the last two with a log line).
template <class Record>
std::optional<Record> ReadArchive(const std::string& path, std::string_view key,
                                  std::string_view className) {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0) return std::nullopt;
    if (size > kMaxArchiveBytes) {
        platform::SystemLog("trade archive: " + std::string(key) + " too large, ignored");
        return std::nullopt;
    }
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes || bytes->empty()) return std::nullopt;
    const std::optional<platform::Dictionary> dict =
        platform::UnarchiveDictionary(*bytes, className);
    std::optional<Record> record;
    if (dict) record = platform::KeyedUnarchiver(*dict).decodeRecordForKey<Record>(key);
    if (!record) platform::SystemLog("trade archive: " + std::string(key) + " damaged, ignored");
    return record;
}

// Dated kinds are written with today's date and read back only on the same
// day (device time zone).
bool IsToday(const std::optional<double>& date) {
    return date && DayText(*date) == DayText(platform::DateNow());
}

template <class Record, class Date>
bool WriteDated(const std::string& path, std::string_view key, std::string_view className,
                Record record, Date Record::*date) {
    record.*date = platform::DateNow();
    return WriteArchive(path, key, className, record);
}

template <class Record, class Date>
std::optional<Record> ReadDated(const std::string& path, std::string_view key,
                                std::string_view className, Date Record::*date) {
    std::optional<Record> record = ReadArchive<Record>(path, key, className);
    if (!record || !IsToday((*record).*date)) return std::nullopt;
    return record;
}

void MakeFolder(const std::string& path) { platform::MakeFolders(path, 0700); }

}  // namespace

std::string DayText(double date) {
    const platform::DateComponents c = platform::Calendar::Current().Components(date);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld%02lld%02lld", static_cast<long long>(c.year),
                  static_cast<long long>(c.month), static_cast<long long>(c.day));
    return text;
}

std::string SafeNamePart(std::string_view text) {
    if (IsSafeName(text)) return std::string(text);
    Sha256State state;
    Sha256Start(&state, 0);
    // Sha256Update takes an int length; feed long texts in pieces.
    for (size_t at = 0; at < text.size(); at += 1 << 20) {
        const std::string_view piece = text.substr(at, 1 << 20);
        Sha256Update(&state, reinterpret_cast<const BYTE*>(piece.data()), int(piece.size()));
    }
    BYTE digest[32];
    Sha256Finish(&state, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    for (BYTE b : digest) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name;
}

std::string LoginInfo::GetZhDescribe(int32_t option) const {
    switch (m_loginWtType) {
        case kWtSZA:
            return "深A " + m_rawzjzh;
        case kWtSHA:
            return "沪A " + m_rawzjzh;
        case kWtSZB:
            return "深B " + m_rawzjzh;
        case kWtSHB:
            return "沪B " + m_rawzjzh;
        case kWtFundAccount:
            return "资金账号 " + m_rawzjzh;
        case kWtCustomer:
            return option == 16 ? m_rawzjzh : "客户号 " + m_rawzjzh;
        case kWtSBA:
            return "三板A " + m_rawzjzh;
        case kWtSBB:
            return "三板B " + m_rawzjzh;
        case kWtSBG:
            return "三板G " + m_rawzjzh;
        default:
            return m_rawzjzh;
    }
}

void LoginInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeBool(bsavezh, "LoginInfobsavezh");
    coder.encodeInt32(naqfs, "LoginInfonaqfs");
    coder.encodeInt32(m_loginWtType, "LoginInfom_loginWtType");
    coder.encodeInt32(nqsid, "LoginInfom_nqsid");
    coder.encodeInt32(nhosttype, "LoginInfom_nhosttype");
    coder.encodeInt32(nyybindex, "LoginInfom_nyybindex");
    coder.encodeInt32(nyybid, "LoginInfom_nyybid");
    coder.encodeObject(m_rawzjzh, "LoginInfom_rawzjzh");
    coder.encodeObject(siteid, "LoginInfom_siteid");
    coder.encodeObject(m_rawbranchid, "LoginInfom_rawbranchid");
    coder.encodeObject(m_strzhlx, "LoginInfom_strzhlx");
    coder.encodeObject(qsmc, "LoginInfom_qsmc");
    coder.encodeObject(yybname, "LoginInfom_yybname");
    coder.encodeObject(m_zjzh, "LoginInfom_m_zjzh");
}

LoginInfo LoginInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    LoginInfo info;
    if (coder.containsValueForKey("LoginInfobsavezh"))
        info.bsavezh = coder.decodeBoolForKey("LoginInfobsavezh");
    info.naqfs = coder.decodeInt32ForKey("LoginInfonaqfs");
    if (coder.containsValueForKey("LoginInfom_loginWtType"))
        info.m_loginWtType = coder.decodeInt32ForKey("LoginInfom_loginWtType");
    info.nqsid = coder.decodeInt32ForKey("LoginInfom_nqsid");
    info.nhosttype = coder.decodeInt32ForKey("LoginInfom_nhosttype");
    info.nyybindex = coder.decodeInt32ForKey("LoginInfom_nyybindex");
    info.nyybid = coder.decodeInt32ForKey("LoginInfom_nyybid");
    info.m_rawzjzh = coder.decodeObjectForKey("LoginInfom_rawzjzh").String();
    info.siteid = coder.decodeObjectForKey("LoginInfom_siteid").String();
    info.m_rawbranchid = coder.decodeObjectForKey("LoginInfom_rawbranchid").String();
    info.m_strzhlx = coder.decodeObjectForKey("LoginInfom_strzhlx").String();
    info.qsmc = coder.decodeObjectForKey("LoginInfom_qsmc").String();
    info.yybname = coder.decodeObjectForKey("LoginInfom_yybname").String();
    info.m_zjzh = coder.decodeObjectForKey("LoginInfom_m_zjzh").String();
    return info;
}

int32_t MultizhLogininfo::getIndex(const LoginInfo* login) const {
    if (login == nullptr || !zhinfos) return 0;
    for (size_t i = 0; i < zhinfos->size(); ++i) {
        const LoginInfo& entry = (*zhinfos)[i];
        if (entry.m_loginWtType == login->m_loginWtType && entry.m_rawzjzh == login->m_rawzjzh)
            return int32_t(i);
    }
    return 0;
}

int32_t MultizhLogininfo::getIndex(std::string_view account, std::optional<int32_t> zhlx) const {
    if (account.empty() || !zhinfos) return 0;
    for (size_t i = 0; i < zhinfos->size(); ++i) {
        const LoginInfo& entry = (*zhinfos)[i];
        if (entry.m_rawzjzh == account && (!zhlx || entry.m_loginWtType == *zhlx))
            return int32_t(i);
    }
    return 0;
}

void MultizhLogininfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    if (zhinfos) coder.encodeObject(EncodeRecordList(*zhinfos), "MultizhLogininfozhinfos");
}

MultizhLogininfo MultizhLogininfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    MultizhLogininfo info;
    const platform::Value& list = coder.decodeObjectForKey("MultizhLogininfozhinfos");
    if (list.IsArray()) info.zhinfos = DecodeRecordList<LoginInfo>(list);
    return info;
}

void MainInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(mainqstag, "MainInfomainqstag");
}

MainInfo MainInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    return {coder.decodeObjectForKey("MainInfomainqstag").String()};
}

void Md5Info::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(mobilewtmd5, "Md5Info_mobilewtmd5");
    coder.encodeObject(phone, "Md5Info_phonenumber");
}

Md5Info Md5Info::initWithCoder(const platform::KeyedUnarchiver& coder) {
    return {coder.decodeObjectForKey("Md5Info_mobilewtmd5").String(),
            coder.decodeObjectForKey("Md5Info_phonenumber").String()};
}

void RealGgInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(username, "RealGgInfo_username");
    coder.encodeObject(std::string(), "RealGgInfo_userpass");
    coder.encodeBool(bsavepass, "RealGgInfo_bsavepass");
}

RealGgInfo RealGgInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    RealGgInfo info;
    info.username = coder.decodeObjectForKey("RealGgInfo_username").String();
    if (coder.containsValueForKey("RealGgInfo_bsavepass"))
        info.bsavepass = coder.decodeBoolForKey("RealGgInfo_bsavepass");
    return info;
}

std::string localCache::Root() { return platform::Folders::Caches() + "/vovururo"; }

localCache& localCache::initMainInfo() {
    const std::string root = Root();
    MakeFolder(root);
    maincachefile = root + "/maininfo.arch";
    md5cachefile = root + "/md5info.arch";
    return *this;
}

localCache& localCache::initLoginInfo(std::string_view qsjc) {
    m_qsjc = std::string(qsjc);
    const std::string broker = Root() + "/" + SafeNamePart(qsjc);
    MakeFolder(broker + "/Z0002/wtdata");
    MakeFolder(broker + "/Z0002/wtcache");
    logincachefile = broker + "/Z0002/wtdata/login.arch";
    multilogincachefile = broker + "/Z0002/wtdata/multilogin.arch";
    scinfocachefile = broker + "/Z0002/wtdata/scinfo.arch";
    scxxcachefile = broker + "/Z0002/hqdata/scxx.arch";
    if (!token.empty()) initWithtoken(std::string(token));
    return *this;
}

void localCache::initWithtoken(std::string_view value) {
    token = std::string(value);
    if (logincachefile.empty()) return;
    const std::string base =
        Root() + "/" + SafeNamePart(m_qsjc) + "/Z0002/wtdata/" + SafeNamePart(token);
    gddmcachefile = base + "gddm.arch";
    xyglkhhcachefile = base + "xyglkhh.arch";
    yhxxcachefile = base + "yhxx.arch";
    multiyhxxcachefile = base + "multiyhxx.arch";
    hyxxcachefile = base + "hyxx.arch";
    jjxxcachefile = base + "jjxx.arch";
    lcxxcachefile = base + "lcxx.arch";
    localjyparamcachefile = base + "jyparam.arch";
}

void localCache::SaveMainInfo(const MainInfo& info) const {
    WriteArchive(maincachefile, "ClientMainInfo", "MainInfo", info);
}

void localCache::SaveMd5Info(const Md5Info& info) {
    md5cachefile = Root() + "/md5info.arch";
    WriteArchive(md5cachefile, "ClientMd5Info", "Md5Info", info);
}

void localCache::SaveLoginInfo(const LoginInfo& info) const {
    WriteArchive(logincachefile, "ClientLoginInfo", "LoginInfo", info);
}

void localCache::SaveMultiloginInfo(const MultizhLogininfo& info) const {
    WriteArchive(multilogincachefile, "ClientMultizhLogininfo", "MultizhLogininfo", info);
}

void localCache::SaveScInfo(const ScInfo& info) const {
    WriteDated(scinfocachefile, "ClientScInfo", "ScInfo", info, &ScInfo::savedate);
}

void localCache::SaveScxx(const ScxxInfo& info) const {
    if (scxxcachefile.empty()) return;
    // The market-name folder sits beside wtdata and is made on first use.
    MakeFolder(std::filesystem::path(scxxcachefile).parent_path().string());
    WriteDated(scxxcachefile, "ClientScxxInfo", "ScxxInfo", info, &ScxxInfo::saveDate);
}

void localCache::SaveGddm(const GdInfo& info) const {
    WriteDated(gddmcachefile, "ClientGdinfo", "GdInfo", info, &GdInfo::savedate);
}

void localCache::SaveXyglkhh(const xyglkhInfo& info) const {
    WriteDated(xyglkhhcachefile, "ClientxyglkhInfo", "xyglkhInfo", info, &xyglkhInfo::savedate);
}

void localCache::SaveYhxx(const YhxxInfo& info) const {
    WriteDated(yhxxcachefile, "ClientYhInfo", "YhxxInfo", info, &YhxxInfo::savedate);
}

void localCache::SaveMultiYhxx(const MultiYhxxInfo& info) const {
    WriteDated(multiyhxxcachefile, "ClientMultiYhInfo", "MultiYhxxInfo", info,
               &MultiYhxxInfo::savedate);
}

void localCache::SaveHyxx(const QhxxInfo& info) const {
    WriteDated(hyxxcachefile, "ClientQhInfo", "QhxxInfo", info, &QhxxInfo::saveDate);
}

void localCache::SaveJjxx(const JjInfo& info) const {
    WriteDated(jjxxcachefile, "ClientJjInfo", "JjInfo", info, &JjInfo::savedate);
}

void localCache::SaveLcxx(const JjInfo& info) const {
    WriteDated(lcxxcachefile, "ClientLcInfo", "JjInfo", info, &JjInfo::savedate);
}

namespace {

// The trade parameters code themselves into a map of integers.
struct JyParamRecord {
    JyParamInfo info;
    void encodeWithCoder(platform::KeyedArchiver& coder) const {
        std::map<std::string, int64_t> values;
        info.encodeWithCoder(values);
        for (const auto& [key, value] : values) coder.encodeInt64(value, key);
    }
    static JyParamRecord initWithCoder(const platform::KeyedUnarchiver& coder) {
        std::map<std::string, int64_t> values;
        if (coder.containsValueForKey(JyParamInfo::kArchiveKey))
            values[JyParamInfo::kArchiveKey] = coder.decodeInt64ForKey(JyParamInfo::kArchiveKey);
        return {JyParamInfo::initWithCoder(values)};
    }
};

}  // namespace

void localCache::SaveJyParamInfo(const JyParamInfo& info) const {
    WriteArchive(localjyparamcachefile, "ClientJyParamInfo", "JyParamInfo", JyParamRecord{info});
}

std::optional<MainInfo> localCache::loadMainInfo() const {
    return ReadArchive<MainInfo>(maincachefile, "ClientMainInfo", "MainInfo");
}

std::optional<Md5Info> localCache::loadMd5Info() {
    md5cachefile = Root() + "/md5info.arch";
    return ReadArchive<Md5Info>(md5cachefile, "ClientMd5Info", "Md5Info");
}

std::optional<LoginInfo> localCache::loadLoginInfo() const {
    return ReadArchive<LoginInfo>(logincachefile, "ClientLoginInfo", "LoginInfo");
}

std::optional<JyParamInfo> localCache::loadJyParamInfo() const {
    std::optional<JyParamRecord> record =
        ReadArchive<JyParamRecord>(localjyparamcachefile, "ClientJyParamInfo", "JyParamInfo");
    if (!record) return std::nullopt;
    return record->info;
}

bool localCache::loadMultiloginInfo(MultizhLogininfo& info) const {
    std::optional<MultizhLogininfo> read = ReadArchive<MultizhLogininfo>(
        multilogincachefile, "ClientMultizhLogininfo", "MultizhLogininfo");
    if (!read) return false;
    info.releasezhinfos();
    if (read->zhinfos && !read->zhinfos->empty()) info.zhinfos = std::move(read->zhinfos);
    return true;
}

bool localCache::loadScInfo(ScInfo& info) const {
    std::optional<ScInfo> read =
        ReadDated(scinfocachefile, "ClientScInfo", "ScInfo", &ScInfo::savedate);
    if (!read) return false;
    info.releasescinfos();
    if (!read->m_scinfos.empty()) {
        info.m_scinfos = std::move(read->m_scinfos);
        info.m_bHasSCStruc = true;
    }
    return true;
}

bool localCache::loadScxx(ScxxInfo& info) const {
    std::optional<ScxxInfo> read =
        ReadDated(scxxcachefile, "ClientScxxInfo", "ScxxInfo", &ScxxInfo::saveDate);
    if (!read) return false;
    info.releasescmxs();
    info.scmxs = std::move(read->scmxs);
    return true;
}

bool localCache::loadGddm(GdInfo& info) const {
    std::optional<GdInfo> read =
        ReadDated(gddmcachefile, "ClientGdinfo", "GdInfo", &GdInfo::savedate);
    if (!read) return false;
    // Only the list comes back: counts, flags and main accounts stay zero
    // until the next calculation.
    info.releasegdmxs();
    info.gddms = std::move(read->gddms);
    return true;
}

bool localCache::loadXyglkhh(xyglkhInfo& info) const {
    std::optional<xyglkhInfo> read =
        ReadDated(xyglkhhcachefile, "ClientxyglkhInfo", "xyglkhInfo", &xyglkhInfo::savedate);
    if (!read) return false;
    info.releasexyglkhs();
    info.xykhs = std::move(read->xykhs);
    return true;
}

bool localCache::loadYhxx(YhxxInfo& info) const {
    std::optional<YhxxInfo> read =
        ReadDated(yhxxcachefile, "ClientYhInfo", "YhxxInfo", &YhxxInfo::savedate);
    if (!read) return false;
    info.releaseyhmxs();
    info.yhmxs = std::move(read->yhmxs);
    return true;
}

bool localCache::loadMultiYhxx(MultiYhxxInfo& info) const {
    std::optional<MultiYhxxInfo> read = ReadDated(multiyhxxcachefile, "ClientMultiYhInfo",
                                                  "MultiYhxxInfo", &MultiYhxxInfo::savedate);
    if (!read) return false;
    info.releaseyhmxs();
    info.multiyhmxs = std::move(read->multiyhmxs);
    return true;
}

bool localCache::loadHyxx(QhxxInfo& info) const {
    std::optional<QhxxInfo> read =
        ReadDated(hyxxcachefile, "ClientQhInfo", "QhxxInfo", &QhxxInfo::saveDate);
    if (!read) return false;
    info.releaseqhmxs();
    info.qhmxs = std::move(read->qhmxs);
    return true;
}

namespace {

bool LoadFunds(const std::string& path, std::string_view key, JjInfo& info) {
    std::optional<JjInfo> read = ReadDated(path, key, "JjInfo", &JjInfo::savedate);
    if (!read) return false;
    info.releasejjinfos();
    info.jjgsinfo = std::move(read->jjgsinfo);
    info.jjzhinfo = std::move(read->jjzhinfo);
    info.jjdminfo = std::move(read->jjdminfo);
    info.BuildIndexes();
    return true;
}

}  // namespace

bool localCache::loadJjxx(JjInfo& info) const {
    return LoadFunds(jjxxcachefile, "ClientJjInfo", info);
}

bool localCache::loadLcxx(JjInfo& info) const {
    return LoadFunds(lcxxcachefile, "ClientLcInfo", info);
}

bool localCache::DeleteFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error && !std::filesystem::exists(path, error);
}

}  // namespace trade
