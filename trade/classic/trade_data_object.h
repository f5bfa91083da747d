// The classic trade data object: every classic trade request of the client
// passes through it.
//
// A sender writes the trade header (the common login fields) and the
// caller's fields as one key=value text, refuses at once while the
// application is in the background (-101) or a reconnection of the trade
// session is pending (-102, unless the request is exempt), and otherwise
// hands the text with its function number to the session bridge on trade
// session type 3, or 4 for a margin client. The answer dictionary reaches
// the requester's answer operation on the main thread; the requester passes
// it to ProcessResultDict, which parses the reply into a table and calls the
// requester's OnReceiveData.
//
// The header's account, password and session fields are always the data
// object's own: pairs with those keys in a caller's fields are dropped. The
// log names the function, the job, the error code and the length of an
// answer, never a request's or an answer's text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "login_list.h"
#include "device_identity.h"
#include "input_save.h"
#include "margin_hooks.h"
#include "object/object.h"
#include "parse_recv.h"
#include "session_call_param.h"
#include "trade_client_state.h"
#include "trade_request_text.h"
#include "value.h"

class SessionMgrProtocol;

namespace core {
class EGetData;
}
namespace platform {
class Timer;
}

namespace trade {

// The receiver of a parsed reply. Objects that do not implement it take no
// table (and the dispatch answers YES all the same).
class asyncrecv : public virtual platform::Object {
public:
    virtual bool OnReceiveData(int32_t nReqIndex, ParseRecv& parser) = 0;
};

// What the trade core knows of the account whose trade login just
// succeeded: the classic client state and login input are filled from it.
struct ActiveTradeAccount {
    std::string account;  // as typed (field 120)
    int16_t accountType = 0;
    std::string branchId;
    std::string fundAccount;
    int16_t brokerNumber = 0;
    bool margin = false;
    std::string phoneNumber;
    std::vector<GdmxInfo> shareholders;
};

// Where an answer goes: the destination and its answer operation (called
// with the answer dictionary and a nil parameter).
struct ReplyTo {
    std::shared_ptr<platform::Object> dest;
    platform::Operation2 action;
};

// The date range of the history queries, as yyyymmdd numbers.
struct DateSave {
    int32_t nStartDate = 0;
    int32_t nEndDate = 0;
};

// A request kept for a later send: the four values of the deferred send.
struct DeferredSend {
    uint32_t funcID = 0;
    std::string text;
    int sessionType = 3;
    SessionCallParamRef record;
};

class EGetData : public platform::Object {
public:
    // pShared: the root object's data object, whose background flag the
    // application sets; null in tests that set m_bbackground themselves.
    EGetData(SessionMgrProtocol* pBridge, std::shared_ptr<core::EGetData> pShared = nullptr);

    // ---- Login state -----------------------------------------------------------
    // The login input: account, branch, account type, enciphered passwords.
    InputSave inputSave;
    // The logged-in client state; null until InitClientInfo or a login.
    std::shared_ptr<ClientInfo> clientinfos;
    // Creates the client state once, with the broker list of eTrade.xml:
    // the first broker gives the broker number and short name.
    void InitClientInfo();
    // A trade login succeeded: fills the login input (the password
    // enciphered at once) and the client state from the trade core's active
    // account, sets tradeLoginFlag and tells the login listeners.
    void OnTradeLoginSucceeded(const ActiveTradeAccount& account, std::string_view tradePassword);
    void AddLoginListener(std::function<void(ClientInfo&)> listener) {
        m_loginListeners.push_back(std::move(listener));
    }
    // End the trade login: drops the client state, empties the login fields
    // and releases the trade and authentication passwords (the counter-party
    // and fund passwords stay). logoutTrade2 is the same for the
    // multi-account manager, which keeps its own list.
    void logoutTrade();
    void logoutTrade2() { logoutTrade(); }
    // The trade login ended outside this object (its last account logged
    // out): the flag is cleared and the passwords released; the client
    // state with its saved accounts and last login stays.
    void EndTradeLogin();
    bool m_bloadxygdflag = false;
    // The accounts logged in through the multi-account manager.
    MultiLoginInfo multizhlogin;
    // The multi-account manager took an account off the logged-in list:
    // the listeners end that account's trade login.
    void AddLoggedOutListener(std::function<void(const LoginInfo&)> listener) {
        m_loggedOutListeners.push_back(std::move(listener));
    }
    void OnMultiAccountLoggedOut(const LoginInfo& info) {
        for (const auto& listener : m_loggedOutListeners) listener(info);
    }

    // ---- Senders ---------------------------------------------------------------
    // Answer operations take the answer dictionary and the parameter. Each
    // answers the bridge's result (0: nothing was sent), or 0 for a refusal.
    int64_t sendJyReq(const platform::Value& param, uint32_t funcID,
                      std::shared_ptr<platform::Object> dest, platform::Operation2 action,
                      const TradeFields& fields);
    int64_t sendWebReq(int16_t nReqIndex, uint32_t funcID, std::shared_ptr<platform::Object> dest,
                       platform::Operation2 action, const TradeFields& fields);
    // Without field 121.
    int64_t sendWebReq2(int16_t nReqIndex, uint32_t funcID, std::shared_ptr<platform::Object> dest,
                        platform::Operation2 action, const TradeFields& fields);
    // Without fields 121 and 125.
    int64_t sendhkWebReq(int16_t nReqIndex, uint32_t funcID, std::shared_ptr<platform::Object> dest,
                         platform::Operation2 action, const TradeFields& fields);
    // The header and fields of a sender as they go out (for the builders and
    // the tests): kind 0 sendJyReq/sendWebReq, 1 sendWebReq2, 2 sendhkWebReq.
    std::string RequestText(int kind, const TradeFields& fields);

    // ---- Texts written in full by the request builders ---------------------------
    // The trade header: "FUNCTYPE", "BranchID", "MAC", F120, F121, F134,
    // F125 and F1292 of the login.
    RequestWriter TradeHeader();
    // The header of the login-type requests: F120 and F123 the login
    // account, F1292, F134, F125; no F121.
    RequestWriter LoginTypeHeader();
    // "FUNCTYPE", "BranchID" and "MAC" alone.
    RequestWriter ShortHeader();
    // Sends a text a builder wrote: refused while in the background (-101),
    // or while a reconnection is pending (-102) unless exempt; otherwise to
    // the bridge on sessionType, or by the margin flag when it is -1. The
    // answer operation gets a nil parameter. Answers the bridge's job or 0.
    int64_t SendBuilt(uint32_t funcID, std::string text, std::shared_ptr<platform::Object> dest,
                      platform::Operation2 action, bool bExempt, int sessionType = -1);

    int64_t SendBuilt(uint32_t funcID, RequestWriter& writer, const ReplyTo& to,
                      bool bExempt = false, int sessionType = -1) {
        return SendBuilt(funcID, writer.Take(), to.dest, to.action, bExempt, sessionType);
    }
    // The logged-in broker's number; 0 before a login.
    int32_t BrokerNumber() const { return clientinfos ? clientinfos->m_nQsbs : 0; }

    // The margin-trading settings; its credit flag follows each login.
    zsrzrq m_zsrzrq;
    // Where an answer goes: the destination and its answer operation (called
    // with the answer dictionary and a nil parameter).
    struct ReplyTo {
        std::shared_ptr<platform::Object> dest;
        platform::Operation2 action;
    };

    // The date range of the history queries.
    DateSave saveDate;

    // Deferred send: a one-shot timer on the main run loop fires OnTimeSend
    // after the delay; while in the background it re-arms itself every second.
    void ScheduleSend(DeferredSend send, int64_t nDelayMillis);
    void OnTimeSend(const DeferredSend* pSend);

    // ---- Answers ---------------------------------------------------------------
    // Parses the answer into a table and hands it to the destination's
    // OnReceiveData; always true.
    bool ProcessResultDict(int32_t nReqIndex, const platform::Value& answer,
                           platform::Object* pDest);

    // ---- Flags -----------------------------------------------------------------
    bool m_bbackground() const;
    void setM_bbackground(bool background) { m_background = background; }
    bool m_breloginflag = false;
    // The trade web pages' key/value store.
    platform::Dictionary dictLocalStorage;
    bool tradeLoginFlag = false;
    bool IsJyLocking() const { return clientinfos && clientinfos->m_blocking; }

    // ---- Device identity -------------------------------------------------------
    std::string m_macstr;
    std::string sdevicetoken;
    double m_fiosversion = 0;
    std::string brokerShortName;  // of the first broker; "ZAV" when there is none
    // The machine information text; kept once the internet address query has
    // ended (until then the text goes out without the address).
    std::string GetMachinInfo();
    void SetPublicAddressSource(std::shared_ptr<PublicAddressSource> source) {
        m_addressSource = std::move(source);
    }
    // The connection description of home/syscfg/roved.xml under the caches
    // folder; nullopt when the file cannot be read or is empty.
    std::optional<std::vector<std::string>> GetNetState();
    // The device's other identity accessors give nothing: no UUID, no phone
    // number and no address of their own (the internet address reaches the
    // machine information through the public-address query alone).
    std::optional<std::string> GetUUID() const { return std::nullopt; }
    std::string GetPhoneNumber() const { return {}; }
    std::string getip() const { return {}; }
    // Overrides for tests: the vendor identifier and the build time.
    std::string vendorIdentifier;
    std::string buildTime;

    // ---- Small operations ------------------------------------------------------
    static bool IsWeakPassword(const char* pszPassword);
    static std::string trim(std::string_view text);
    int GetStartIndex() const { return clientinfos && clientinfos->m_nQsbs == 50 ? 0 : 1; }
    static bool IsGetYybQs(int brokerNumber);
    void setInputSaveInfo();

private:
    int64_t Send(uint32_t funcID, std::string text, const SessionCallParamRef& record, bool bExempt,
                 int sessionType = -1);
    void Refuse(const SessionCallParam& record, int32_t nCode, const char* pszText);
    int SessionType() const { return clientinfos && clientinfos->m_bxyjyflag ? 4 : 3; }

    SessionMgrProtocol* m_pBridge;
    std::shared_ptr<core::EGetData> m_pShared;
    bool m_background = false;
    std::vector<std::function<void(ClientInfo&)>> m_loginListeners;
    std::vector<std::function<void(const LoginInfo&)>> m_loggedOutListeners;
    std::shared_ptr<PublicAddressSource> m_addressSource;
    std::string m_machinfo;
    std::vector<std::shared_ptr<platform::Timer>> m_timers;
};

}  // namespace trade
