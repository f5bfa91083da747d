// The classic trade layer's archive files under the caches folder: the last
// login, the accounts logged in together, the broker's main information and,
// for the current day, the account's shareholder, bank, futures, market and
// fund lists, so that they survive a restart.
//
// Layout: R is <caches>/vovururo, Q the broker abbreviation, T the account
// token (broker number and fund account). Q and T name folders and files
// only when they are 1-32 characters of [0-9A-Za-z_-]; any other text names
// them by the hex SHA-256 of it, so no broker or account text can reach
// outside R. Files are keyed archives written atomically with mode 0600;
// none holds a password.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account_records.h"
#include "broker_config.h"
#include "record_coding.h"

namespace trade {

// The last trade login.
struct LoginInfo {
    bool bsavezh = true;
    int32_t naqfs = 0;          // security mode chosen at login
    int32_t m_loginWtType = 8;  // kind of the typed account (8 fund account)
    int32_t nqsid = 0;          // broker number
    int32_t nhosttype = 0;      // 0 normal, 1 credit, 2 futures, 3 HK, 4 options
    int32_t nyybindex = 0;      // branch index in the broker's list
    int32_t nyybid = 0;         // branch number
    std::string m_rawzjzh;      // account as typed
    std::string siteid;
    std::string m_rawbranchid;  // branch id as typed
    std::string m_strzhlx;      // account kind text
    std::string qsmc;           // broker name
    std::string yybname;        // branch name
    std::string m_zjzh;         // fund account the login answered

    void SetRawZjzh(std::string_view account) { m_rawzjzh = std::string(account); }
    void releasecontent() {}
    LoginInfo deepcopy() const { return *this; }
    // The typed account with its kind ("资金账号 123"); option 16 shows a
    // customer number bare.
    std::string GetZhDescribe(int32_t option) const;
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static LoginInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

// The logins of the accounts kept together.
struct MultizhLogininfo {
    std::optional<std::vector<LoginInfo>> zhinfos;

    void releasezhinfos() {
        if (zhinfos) zhinfos->clear();
    }
    // First entry of the same kind and typed account; 0 also for none.
    int32_t getIndex(const LoginInfo* login) const;
    // First entry of the typed account (and of the kind, when one is given);
    // 0 also for none.
    int32_t getIndex(std::string_view account, std::optional<int32_t> zhlx) const;
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static MultizhLogininfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

struct MainInfo {
    std::string mainqstag;  // tag of the main broker
    void setqstags(const std::string* tag) {
        if (tag != nullptr) mainqstag = *tag;
    }
    MainInfo deepcopy() const { return *this; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static MainInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

struct Md5Info {
    std::string mobilewtmd5;
    std::string phone;  // put into the machine information of requests
    void releasecontent() {}
    Md5Info deepcopy() const { return *this; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static Md5Info initWithCoder(const platform::KeyedUnarchiver& coder);
};

// The Hong Kong quote login. Its password is kept in memory only: the
// archive always holds the empty text in its place.
struct RealGgInfo {
    std::string username;
    std::string userpass;
    bool bsavepass = true;
    void releasecontent() {}
    RealGgInfo deepcopy() const { return *this; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static RealGgInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

// A folder or file name part from broker or account text: the text when it
// is 1-32 characters of [0-9A-Za-z_-], else its SHA-256 in 64 hex digits.
std::string SafeNamePart(std::string_view text);

class localCache {
public:
    std::string m_qsjc;
    std::string maincachefile, md5cachefile;
    std::string logincachefile, multilogincachefile, scinfocachefile, scxxcachefile;
    std::string gddmcachefile, xyglkhhcachefile, yhxxcachefile, multiyhxxcachefile, hyxxcachefile,
        jjxxcachefile, lcxxcachefile, localjyparamcachefile;
    std::string token;  // the account token of the per-account paths

    // Creates R; sets the main and md5 paths.
    localCache& initMainInfo();
    // Creates R/Q with Z0002/wtdata and Z0002/wtcache; sets the per-broker
    // paths.
    localCache& initLoginInfo(std::string_view qsjc);
    // Sets the eight per-account paths from the current Q and the token T
    // (after initLoginInfo; before it the token is only kept).
    void initWithtoken(std::string_view value);

    void SaveMainInfo(const MainInfo& info) const;
    void SaveMd5Info(const Md5Info& info);
    void SaveLoginInfo(const LoginInfo& info) const;
    void SaveMultiloginInfo(const MultizhLogininfo& info) const;
    void SaveScInfo(const ScInfo& info) const;
    void SaveScxx(const ScxxInfo& info) const;
    void SaveGddm(const GdInfo& info) const;
    void SaveXyglkhh(const xyglkhInfo& info) const;
    void SaveYhxx(const YhxxInfo& info) const;
    void SaveMultiYhxx(const MultiYhxxInfo& info) const;
    void SaveHyxx(const QhxxInfo& info) const;
    void SaveJjxx(const JjInfo& info) const;
    void SaveLcxx(const JjInfo& info) const;
    void SaveJyParamInfo(const JyParamInfo& info) const;

    std::optional<MainInfo> loadMainInfo() const;
    std::optional<Md5Info> loadMd5Info();
    std::optional<LoginInfo> loadLoginInfo() const;
    std::optional<JyParamInfo> loadJyParamInfo() const;

    // Loads into the given record; false (record untouched) for a missing,
    // damaged or, for the dated kinds, another day's file.
    bool loadMultiloginInfo(MultizhLogininfo& info) const;
    bool loadScInfo(ScInfo& info) const;
    bool loadScxx(ScxxInfo& info) const;
    bool loadGddm(GdInfo& info) const;
    bool loadXyglkhh(xyglkhInfo& info) const;
    bool loadYhxx(YhxxInfo& info) const;
    bool loadMultiYhxx(MultiYhxxInfo& info) const;
    bool loadHyxx(QhxxInfo& info) const;
    bool loadJjxx(JjInfo& info) const;
    bool loadLcxx(JjInfo& info) const;

    // True when the file is gone afterwards (false without a path).
    bool DeleteLoginInfo() const { return DeleteFile(logincachefile); }
    bool DeleteMultiloginInfo() const { return DeleteFile(multilogincachefile); }
    bool DeleteYhxx() const { return DeleteFile(yhxxcachefile); }

    // R, the root of the archive folders.
    static std::string Root();

private:
    static bool DeleteFile(const std::string& path);
};

// The day of a date as "yyyyMMdd" in the device's time zone.
std::string DayText(double date);

}  // namespace trade
