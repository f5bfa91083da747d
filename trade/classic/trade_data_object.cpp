#include "trade_data_object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device/device_info.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "password_protection.h"
#include "runloop/run_loop.h"
#include "session_mgr_protocol.h"
#include "trade_data.h"

namespace trade {

namespace {

constexpr int32_t kBackgroundCode = -101;
constexpr char kBackgroundText[] = "iphone已经锁屏";
constexpr int32_t kReloginCode = -102;
constexpr char kReloginText[] = "正在断线重连,请稍候再试";
constexpr uint32_t kLoginFunction = 100;

// The header's own keys: a caller's pairs under these are dropped, so that
// the account, the password and the session fields are always the data
// object's.
const std::vector<std::string_view> kHeaderKeys = {"FUNCTYPE", "BranchID", "MAC",  "F120",
                                                   "F121",     "F134",     "F125", "F1292"};

}  // namespace

EGetData::EGetData(SessionMgrProtocol* pBridge, std::shared_ptr<core::EGetData> pShared)
    : m_fiosversion(std::strtod(platform::SystemVersion().c_str(), nullptr)),
      m_pBridge(pBridge),
      m_pShared(std::move(pShared)),
      m_addressSource(MakeQuoteHostAddressSource(pBridge)) {
    InitPasswordCipher();
    m_macstr = GetMacAddress();
    brokerShortName = "ZAV";
    buildTime = BuildTimeText();
}

bool EGetData::m_bbackground() const {
    return m_background || (m_pShared && m_pShared->m_bbackground());
}

void EGetData::InitClientInfo() {
    if (clientinfos) return;
    clientinfos = std::make_shared<ClientInfo>();
    ClientInfo& client = *clientinfos;
    client.qsconfigs = std::make_shared<QsConfig>();
    const auto& brokers = client.qsconfigs->jyconfigs;
    const bool bBroker = brokers && !brokers->empty();
    // The broker's own cache: the last login and the multi-account list.
    client.caches.initLoginInfo(bBroker ? std::string_view(brokers->front().qsjc) : "ZAV");
    if (bBroker) {
        client.m_nQsbs = int16_t(brokers->front().qsid);
        brokerShortName = brokers->front().qsjc;
    }
    client.logininfos = client.caches.loadLoginInfo();
    client.caches.loadMultiloginInfo(client.multilogininfos);
    // A cache from before the multi-account list: the last login seeds it.
    if (!client.multilogininfos.zhinfos && client.logininfos) {
        client.multilogininfos.zhinfos = std::vector<LoginInfo>{*client.logininfos};
        client.caches.SaveMultiloginInfo(client.multilogininfos);
    }
    if (!client.logininfos) client.logininfos = LoginInfo();
}

void EGetData::OnTradeLoginSucceeded(const ActiveTradeAccount& account,
                                     std::string_view tradePassword) {
    InitClientInfo();
    inputSave.accout = account.account;
    inputSave.accoutType = account.accountType;
    inputSave.branchId = account.branchId;
    EncryptJymm(inputSave, tradePassword);
    ClientInfo& client = *clientinfos;
    client.m_zjzh = account.fundAccount;
    if (account.brokerNumber != 0) client.m_nQsbs = account.brokerNumber;
    client.m_bxyjyflag = account.margin;
    m_zsrzrq.m_bxyjyflag = account.margin;
    client.md5infos.phone = account.phoneNumber;
    client.gdinfos.gddms = account.shareholders;
    // The counts and main accounts of each market follow from the list.
    client.gdinfos.CalcGdInfo(client.logininfos ? client.logininfos->m_loginWtType : 8,
                              account.account);
    m_machinfo.clear();  // the phone number may have changed
    tradeLoginFlag = true;
    for (const auto& listener : m_loginListeners) listener(client);
}

void EGetData::logoutTrade() {
    tradeLoginFlag = false;
    clientinfos.reset();
    m_bloadxygdflag = false;
    inputSave.gddm.clear();
    inputSave.branchId.clear();
    inputSave.accout.clear();
    inputSave.releasePassword();
    inputSave.releaseauthPassword();
}

void EGetData::EndTradeLogin() {
    tradeLoginFlag = false;
    m_bloadxygdflag = false;
    inputSave.releasePassword();
    inputSave.releaseauthPassword();
}

std::string EGetData::RequestText(int kind, const TradeFields& fields) {
    std::string text;
    text.reserve(100);
    AppendTradePair(text, "FUNCTYPE", "0");
    AppendTradePair(text, "BranchID", inputSave.branchId);
    AppendTradePair(text, "MAC", m_macstr);
    AppendTradePair(text, "F120", inputSave.accout);
    if (kind == 0) AppendTradePair(text, "F121", clientinfos ? clientinfos->GetRealZjzh() : "");
    AppendTradePair(text, "F134", GetJymmString(inputSave).view());
    if (kind != 2) AppendTradePair(text, "F125", std::to_string(inputSave.accoutType));
    AppendTradePair(text, "F1292", GetMachinInfo());
    AppendTradeFields(text, fields, kHeaderKeys);
    return text;
}

RequestWriter EGetData::TradeHeader() {
    RequestWriter writer;
    writer.Text() = RequestText(0, {});
    return writer;
}

RequestWriter EGetData::LoginTypeHeader() {
    RequestWriter writer = ShortHeader();
    writer.F(120, inputSave.accout).F(123, inputSave.accout).F(1292, GetMachinInfo());
    writer.F(134, GetJymmString(inputSave).view()).F(125, int64_t(inputSave.accoutType));
    return writer;
}

RequestWriter EGetData::ShortHeader() {
    RequestWriter writer;
    writer.Key("FUNCTYPE", "0").Key("BranchID", inputSave.branchId).Key("MAC", m_macstr);
    return writer;
}

int64_t EGetData::SendBuilt(uint32_t funcID, std::string text,
                            std::shared_ptr<platform::Object> dest, platform::Operation2 action,
                            bool bExempt, int sessionType) {
    auto record = std::make_shared<const SessionCallParam>(std::move(dest), std::move(action),
                                                           platform::Value());
    return Send(funcID, std::move(text), record, bExempt, sessionType);
}

void EGetData::Refuse(const SessionCallParam& record, int32_t nCode, const char* pszText) {
    platform::Dictionary answer{{"ERR_TYPE", nCode}, {"ERR_CODE", nCode}, {"ERR_INFO", pszText}};
    record.Call(platform::Value(std::move(answer)));
}

int64_t EGetData::Send(uint32_t funcID, std::string text, const SessionCallParamRef& record,
                       bool bExempt, int sessionType) {
    if (m_bbackground()) {
        Refuse(*record, kBackgroundCode, kBackgroundText);
        return 0;
    }
    if (m_breloginflag && !bExempt) {
        Refuse(*record, kReloginCode, kReloginText);
        return 0;
    }
    const int64_t job =
        m_pBridge != nullptr
            ? m_pBridge->Call5xHCheck(funcID, text, sessionType < 0 ? SessionType() : sessionType,
                                      record)
            : 0;
    std::fill(text.begin(), text.end(), '\0');  // it held the trade password
    platform::SystemLogf("trade request: function %u, job %lld", funcID, (long long)job);
    return job;
}

int64_t EGetData::sendJyReq(const platform::Value& param, uint32_t funcID,
                            std::shared_ptr<platform::Object> dest, platform::Operation2 action,
                            const TradeFields& fields) {
    auto record =
        std::make_shared<const SessionCallParam>(std::move(dest), std::move(action), param);
    return Send(funcID, RequestText(0, fields), record, funcID == kLoginFunction);
}

int64_t EGetData::sendWebReq(int16_t nReqIndex, uint32_t funcID,
                             std::shared_ptr<platform::Object> dest, platform::Operation2 action,
                             const TradeFields& fields) {
    auto record = std::make_shared<const SessionCallParam>(
        std::move(dest), std::move(action), platform::Value(std::to_string(nReqIndex)));
    return Send(funcID, RequestText(0, fields), record, nReqIndex == 1);
}

int64_t EGetData::sendWebReq2(int16_t nReqIndex, uint32_t funcID,
                              std::shared_ptr<platform::Object> dest, platform::Operation2 action,
                              const TradeFields& fields) {
    auto record = std::make_shared<const SessionCallParam>(
        std::move(dest), std::move(action), platform::Value(std::to_string(nReqIndex)));
    return Send(funcID, RequestText(1, fields), record, nReqIndex == 1);
}

int64_t EGetData::sendhkWebReq(int16_t nReqIndex, uint32_t funcID,
                               std::shared_ptr<platform::Object> dest, platform::Operation2 action,
                               const TradeFields& fields) {
    auto record = std::make_shared<const SessionCallParam>(
        std::move(dest), std::move(action), platform::Value(std::to_string(nReqIndex)));
    return Send(funcID, RequestText(2, fields), record, nReqIndex == 1);
}

void EGetData::ScheduleSend(DeferredSend send, int64_t nDelayMillis) {
    std::weak_ptr<platform::Object> weak = weak_from_this();
    auto pSend = std::make_shared<DeferredSend>(std::move(send));
    std::shared_ptr<platform::Timer> timer = platform::RunLoop::Main().ScheduleTimer(
        nDelayMillis, false, [weak, pSend](platform::Timer& fired) {
            auto pSelf = std::dynamic_pointer_cast<EGetData>(weak.lock());
            if (!pSelf) return;
            auto& timers = pSelf->m_timers;
            timers.erase(std::remove_if(timers.begin(), timers.end(),
                                        [&fired](const auto& t) { return t.get() == &fired; }),
                         timers.end());
            pSelf->OnTimeSend(pSend.get());
        });
    m_timers.push_back(std::move(timer));
}

void EGetData::OnTimeSend(const DeferredSend* pSend) {
    if (pSend == nullptr) return;
    if (m_bbackground()) {
        ScheduleSend(*pSend, 1000);
        return;
    }
    if (m_pBridge == nullptr) return;
    const int64_t job =
        m_pBridge->Call5xHCheck(pSend->funcID, pSend->text, pSend->sessionType, pSend->record);
    platform::SystemLogf("trade request: function %u, job %lld (deferred)", pSend->funcID,
                         (long long)job);
}

bool EGetData::ProcessResultDict(int32_t nReqIndex, const platform::Value& answer,
                                 platform::Object* pDest) {
    ParseRecv parser;
    parser.bcompressed = false;
    parser.bencrypted = false;
    parser.nreqindex = nReqIndex;
    const int32_t nCode = answer["ERR_CODE"].IntValue();
    const platform::Value& body = answer["KEY_DATA"];
    platform::SystemLogf("trade answer: request %d, code %d, %zu bytes", nReqIndex, nCode,
                         body.IsString() ? body.String().size() : size_t(0));
    if (nCode != 0) {
        parser.bsucflag = false;
        parser.psErrorData = answer["ERR_INFO"].StringValue();
        parser.psErrorNum = std::to_string(nCode);
        parser.psErrorSign = std::to_string(answer["ERR_TYPE"].IntValue());
    } else if (body.IsString()) {
        parser.parseit2(&body.String());
    } else {
        parser.parseit2(nullptr);
    }
    if (auto* pReceiver = dynamic_cast<asyncrecv*>(pDest))
        pReceiver->OnReceiveData(nReqIndex, parser);
    return true;
}

std::string EGetData::GetMachinInfo() {
    if (!m_machinfo.empty()) return m_machinfo;
    if (m_addressSource) m_addressSource->Lookup();
    MachineInfoItems items;
    if (clientinfos) items.phoneNumber = clientinfos->md5infos.phone;
    if (m_fiosversion >= 6.0) {
        items.vendorIdentifier =
            vendorIdentifier.empty() ? KeptVendorIdentifier() : vendorIdentifier;
    }
    items.systemVersion = m_fiosversion;
    const bool bAddressKnown = !m_addressSource || m_addressSource->Done();
    if (m_addressSource && bAddressKnown) items.internetAddress = m_addressSource->Address();
    items.deviceToken = sdevicetoken;
    items.brokerShortName = brokerShortName.empty() ? "ZAV" : brokerShortName;
    items.version = platform::Folders::ShortVersion();
    items.buildTime = buildTime;
    std::string text = FormatMachineInfo(items);
    // Kept for the process once the address query has ended.
    if (bAddressKnown) m_machinfo = text;
    return text;
}

std::optional<std::vector<std::string>> EGetData::GetNetState() {
    if (m_pBridge == nullptr) return std::nullopt;
    const std::optional<std::string> text =
        platform::ReadWholeFile(platform::Folders::Caches() + "/home/syscfg/roved.xml");
    if (!text) return std::nullopt;
    return NetStateLines(*text, *m_pBridge);
}

bool EGetData::IsWeakPassword(const char* pszPassword) {
    if (pszPassword == nullptr) return true;
    const size_t n = std::strlen(pszPassword);
    if (n < 6) return true;
    const auto c0 = int(static_cast<signed char>(pszPassword[0]));
    const auto c1 = int(static_cast<signed char>(pszPassword[1]));
    const auto c2 = int(static_cast<signed char>(pszPassword[2]));
    if (c0 == c1 && c1 == c2) return true;
    if (c1 == c0 - 1 && c2 == c0 - 2) return true;
    if (c1 == c0 + 1 && c2 == c0 + 2) return true;
    return false;
}

std::string EGetData::trim(std::string_view text) {
    const size_t zero = text.find('\0');
    return std::string(zero == std::string_view::npos ? text : text.substr(0, zero));
}

bool EGetData::IsGetYybQs(int brokerNumber) {
    static constexpr int kBrokers[] = {2, 18, 33, 40, 48, 50, 53, 75, 111, 114, 815};
    return std::find(std::begin(kBrokers), std::end(kBrokers), brokerNumber) != std::end(kBrokers);
}

void EGetData::setInputSaveInfo() {
    if (!clientinfos || clientinfos->gdinfos.gddms.empty()) return;
    inputSave.accoutType = int16_t(clientinfos->gdinfos.gddms.front().wttype);
    inputSave.gddm = clientinfos->gdinfos.gddms.front().gddm;
}

}  // namespace trade
