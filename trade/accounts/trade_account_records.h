// The records of the trade core's broker catalogue and of a logged-in trade
// account's login answers: brokers with their login modes and branches, the
// login input a user entered, the account rows of the login answer and the
// shareholder accounts.
//
// The login input keeps its password only in a SecretBuffer, enciphered
// with a key drawn from the system's random source once per process: the
// text never leaves memory, so no stored form has to be read back by
// another process, and a memory dump of the record does not show it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "secret_buffer.h"

namespace trade {

// Host types of the trade core.
enum TradeHostType : int32_t {
    kHostNormal = 0,
    kHostCredit = 1,
    kHostFutures = 2,
    kHostHongKong = 3,
    kHostOptions = 4,
};

struct JYQSLoginMode {
    uint64_t accounttype = 0;
    std::string prompt;
    std::vector<std::string> hosttypes;  // host types as texts ("0", "1")

    // Whether the mode applies to the host type: an empty text counts as 0.
    bool AppliesTo(int32_t hostType) const;
};

struct JYQSBranch {
    uint64_t hosttype = 0;
    std::string branchid;
    std::string name;
};

// One broker of the catalogue. Copies share the login-mode and branch
// elements (a copy's list is new, its elements are the source's).
struct JYQSInfo {
    std::string qstag;
    std::string classificationname;
    uint64_t qsid = 0;
    std::string qsjc;
    std::string qsbs;
    std::string ptjysite, xyjysite, ggjysite, qhjysite, qqjysite;
    std::vector<std::shared_ptr<JYQSLoginMode>> jsqsloginmodes;
    std::vector<std::shared_ptr<JYQSBranch>> jsqsbranchs;

    // The id of the first branch of the host type; nothing when none.
    std::optional<std::string> GetFirstBranchID(uint64_t hostType) const;
    uint64_t GetBranchNum(uint64_t hostType) const;
    // The cluster id of the trade site of the host type ("" for none).
    const std::string& SiteOf(int32_t hostType) const;
};

// What the user entered at the login.
class JYInputSave {
public:
    std::string account;
    int16_t accoutType = 0;
    int16_t hostType = 0;
    std::string virtualbranchId;

    JYInputSave() = default;
    JYInputSave(const JYInputSave& other);
    JYInputSave& operator=(const JYInputSave& other);

    // Keeps the text enciphered; false (password emptied) when it is longer
    // than a SecretBuffer holds.
    bool setPassword(std::string_view plain);
    // The plain password in a zeroised buffer.
    SecretBuffer password() const;
    bool HasPassword() const { return !m_enciphered.empty(); }

private:
    SecretBuffer m_enciphered;
};

// An account row of the login answer (the customer or a fund account).
struct ZHInfo {
    std::string account, accountname, branchId;
    int32_t wtfs = 0, zhlb = 0, kfsjjflag = 0, kfsjjgtgsflag = 0, xyjyflag = 0;
    std::string retinfo, khqx, khqxcode, xyjytipinfo, dffzcode, dfkhcode, param;
    int32_t jcfxflag = 0, nojyflag = 0;
    std::string fxparam;
    int32_t getmaxflag = 0, vipflag = 0;
    std::string loginretparam;
    int32_t qqflag = 0;
    std::string funcver, otcflag, limitmode, reserved;
};

// A shareholder account.
struct GDInfo {
    std::string gddm, gdmc;
    int32_t zhlb = 0;
    std::string zjzh, xwdm;
    int32_t xyjyflag = 0;
    std::string reserved;
};

// Compares two texts in time that depends only on their lengths.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace trade
