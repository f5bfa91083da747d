// One trade account logged in on its own trade session: its broker, the
// session that carries it, the login input, the customer and fund account
// rows, the shareholder accounts, and its risk-rating state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "object/object.h"
#include "trade_account_records.h"
#include "value/value.h"

class SessionMgrProtocol;

namespace trade {

class TradeAccountRegistry;

// Risk-rating states of an account.
enum FxcpFlag : int64_t {
    kFxcpNone = 0,      // nothing to remind
    kFxcpExpired = 1,   // the rating has expired (answer "3")
    kFxcpNotRated = 2,  // never rated (answer "0")
    kFxcpShown = 3,     // the reminder has been shown
};

class ZavDI50ClientInfo : public virtual platform::Object {
public:
    int32_t sessionid = -1;
    uint64_t qsid = 0;
    JYInputSave inputsave;
    ZHInfo khh;
    ZHInfo mainzjzh;
    // The lists hold shared rows: a copy's lists are new, its rows the same.
    std::vector<std::shared_ptr<ZHInfo>> subzjzh;
    std::vector<std::shared_ptr<GDInfo>> gdinfo;
    int64_t fxcpflag = kFxcpNone;

    static std::shared_ptr<ZavDI50ClientInfo> Create() {
        return std::make_shared<ZavDI50ClientInfo>();
    }
    std::shared_ptr<ZavDI50ClientInfo> copy() const;

    // Asks for the account's risk rating (trade function 140) on its
    // session with the registry's common fields; the answer comes to
    // OnFetchFXCP. Nothing is sent when the registry has no account under
    // the session id.
    void FetchFXCPflag(SessionMgrProtocol& sessionMgr, TradeAccountRegistry& registry);
    // The answer of function 140: field 1223 "0" marks the account never
    // rated, "3" expired; any other answer changes nothing.
    void OnFetchFXCP(const platform::Value& answer, const platform::Value& param);
};

using ClientInfoRef = std::shared_ptr<ZavDI50ClientInfo>;

}  // namespace trade
