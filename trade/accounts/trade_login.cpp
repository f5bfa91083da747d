#include "trade_login.h"

#include <algorithm>
#include <cctype>

#include "ix_common.h"
#include "session_mgr_protocol.h"
#include "trade_account_registry.h"

namespace trade {
namespace {

constexpr IXTextEncoding kGb = IXTextEncoding::kGb18030;
constexpr char kAlreadyLoggedIn[] = "此账号已登陆！";
constexpr char kEnterAccount[] = "请输入账号";
constexpr char kWrongCode[] = "验证码校验错误，请重新输入验证码";
constexpr char kRefused[] = "无法连接交易服务器，请稍后再试";

std::string Text(const IXCommon& ix, uint64_t field) {
    return ix.GetItemValue2(field, false, kGb, 256).value_or("");
}
int32_t Int(const IXCommon& ix, uint64_t field) {
    return int32_t(platform::TextIntegerValue(Text(ix, field)));
}
std::string Named(const IXCommon& ix, const char* key, uint64_t max = 256) {
    return ix.GetItemValue(key, false, IXTextEncoding::kUtf8, max).value_or("");
}

ZHInfo ReadZHInfo(const IXCommon& ix) {
    ZHInfo z;
    z.account = Text(ix, 120);
    z.accountname = Text(ix, 122);
    z.branchId = Text(ix, 1212);
    z.wtfs = Int(ix, 110);
    z.zhlb = Int(ix, 125);
    z.kfsjjflag = Int(ix, 411);
    z.kfsjjgtgsflag = Int(ix, 443);
    z.xyjyflag = Int(ix, 281);
    z.retinfo = Text(ix, 149);
    z.khqx = Text(ix, 1218);
    z.khqxcode = Text(ix, 220);
    z.xyjytipinfo = Text(ix, 295);
    z.dffzcode = Text(ix, 299);
    z.dfkhcode = Text(ix, 298);
    z.param = Text(ix, 1227);
    z.jcfxflag = Int(ix, 1223);
    z.nojyflag = Int(ix, 1224);
    z.fxparam = Text(ix, 1290);
    z.getmaxflag = Int(ix, 214);
    z.vipflag = Int(ix, 1216);
    z.loginretparam = Text(ix, 1291);
    z.qqflag = Int(ix, 275);
    z.funcver = Text(ix, 1299);
    z.otcflag = Text(ix, 276);
    z.limitmode = Text(ix, 1243);
    z.reserved = Text(ix, 1213);
    return z;
}

GDInfo ReadGDInfo(const IXCommon& ix) {
    GDInfo g;
    g.gddm = Text(ix, 123);
    g.gdmc = Text(ix, 124);
    g.zhlb = Int(ix, 125);
    g.zjzh = Text(ix, 121);
    g.xwdm = Text(ix, 173);
    g.xyjyflag = Int(ix, 281);
    g.reserved = Text(ix, 1213);
    return g;
}

// Picks the customer, main and further fund accounts of a login answer.
void ChooseAccounts(ZavDI50ClientInfo& client, std::vector<ZHInfo> rows) {
    std::vector<ZHInfo> funds;
    const size_t total = rows.size();
    for (ZHInfo& row : rows) {
        if (row.zhlb == 9)
            client.khh = row;
        else
            funds.push_back(std::move(row));
    }
    client.subzjzh.clear();
    const size_t n = funds.size();
    if (n == 0) {
        client.khh.zhlb = 8;
        client.mainzjzh = client.khh;
    } else if (n == 1) {
        client.mainzjzh = funds[0];
        if (total == 1) {
            client.mainzjzh.zhlb = 9;
            client.khh = client.mainzjzh;
        }
    } else if (std::all_of(funds.begin(), funds.end(),
                           [&](const ZHInfo& z) { return z.nojyflag == funds[0].nojyflag; })) {
        client.mainzjzh = funds[0];
        for (size_t i = 1; i < n; ++i) client.subzjzh.push_back(std::make_shared<ZHInfo>(funds[i]));
    } else {
        for (const ZHInfo& z : funds) {
            if (z.nojyflag == 0)
                client.mainzjzh = z;
            else
                client.subzjzh.push_back(std::make_shared<ZHInfo>(z));
        }
    }
}

// Visits every answer row. The summary line's row count is used when the
// server gives one; without it the rows are read until one has no first
// value (the loopback server and some counters leave the count out).
template <class Visit>
void ForEachRow(IXCommon& ix, IXTextEncoding encoding, Visit visit) {
    const int64_t total = ix.GetTotalReturn();
    for (int64_t row = 1;; ++row) {
        if (total > 0 && row > total) break;
        if (!ix.MoveToLine(uint64_t(row))) break;
        if (total <= 0 && !ix.GetItemValue3(0, false, encoding, 2)) break;
        visit();
    }
}

int32_t SessionOf(const platform::Value& v, int32_t fallback) {
    return v.IsNumber() ? int32_t(v.IntegerValue()) : fallback;
}

}  // namespace

std::vector<ZHInfo> ReadLoginAccounts(IXCommon& ix) {
    std::vector<ZHInfo> rows;
    ForEachRow(ix, kGb, [&] { rows.push_back(ReadZHInfo(ix)); });
    return rows;
}

std::vector<std::shared_ptr<GDInfo>> ReadShareholderAccounts(IXCommon& ix) {
    std::vector<std::shared_ptr<GDInfo>> list;
    ForEachRow(ix, kGb, [&] { list.push_back(std::make_shared<GDInfo>(ReadGDInfo(ix))); });
    return list;
}

TradeLogin::TradeLogin(SessionMgrProtocol& sessions, TradeAccountRegistry& registry)
    : m_sessions(sessions), m_registry(registry), m_clientinfo(ZavDI50ClientInfo::Create()) {}

ClientInfoRef TradeLogin::ClientOf(int32_t sessionId) const {
    ClientInfoRef registered = m_registry.GetClientInfo(sessionId);
    return registered ? registered : m_clientinfo;
}

std::string TradeLogin::TitleOf(uint64_t qsid) const {
    const JYQSInfo* broker = m_registry.GetQSInfo(qsid);
    return broker != nullptr ? broker->qstag : std::string();
}

void TradeLogin::Alert(uint64_t qsid, const std::string& message) {
    if (m_pView != nullptr) m_pView->ShowLoginAlert(TitleOf(qsid), message);
}

void TradeLogin::SetRunning(bool running) {
    m_bRunning = running;
    if (m_pView != nullptr) m_pView->SetLoginRunning(running);
}

bool TradeLogin::CheckInput() {
    auto focus = [this](LoginField f) {
        if (m_pView != nullptr) m_pView->FocusLoginField(f);
    };
    if (m_userText.empty()) {
        Alert(selectQsid, kEnterAccount);
        focus(LoginField::kAccount);
        return false;
    }
    if (m_passwordText.empty()) {
        focus(LoginField::kPassword);
        return false;
    }
    if (!m_bCheckYZM) return true;
    if (m_yzmText.empty()) {
        focus(LoginField::kCode);
        return false;
    }
    if (m_yzmview.IsValidYzm(m_yzmText)) return true;
    Alert(selectQsid, kWrongCode);
    m_yzmText.clear();
    if (m_pView != nullptr) m_pView->ClearCodeField();
    m_yzmview.GenYzm();
    return false;
}

void TradeLogin::OnDoneButtonClick() {
    if (m_bRunning || !CheckInput()) return;
    const JYQSInfo* broker = m_registry.GetQSInfo(selectQsid);
    m_clientinfo = ZavDI50ClientInfo::Create();
    m_clientinfo->qsid = broker != nullptr ? broker->qsid : selectQsid;
    JYInputSave& input = m_clientinfo->inputsave;
    input.accoutType = int16_t(selectAccountType);
    input.account = m_userText;
    input.setPassword(m_passwordText.view());
    input.hostType = int16_t(selectHostType);
    input.virtualbranchId = selectBranchID;
    if (m_registry.IsClientLogined(*m_clientinfo)) {
        Alert(selectQsid, kAlreadyLoggedIn);
        return;
    }
    const std::string site =
        broker == nullptr
            ? std::string()
            : broker->SiteOf(selectHostType <= 3 ? int32_t(selectHostType) : int32_t(kHostOptions));
    auto self = std::dynamic_pointer_cast<TradeLogin>(shared_from_this());
    int64_t session = 0;
    if (selectHostType != kHostOptions) {
        auto cb = std::make_shared<const SessionCallParam>(
            self, platform::Operation2(&TradeLogin::OnConnected, "OnConnected"));
        session = m_sessions.TCJYConnectSession(cb, site);
    } else {
        auto cb = std::make_shared<const SessionCallParam>(
            self, platform::Operation2(&TradeLogin::OnQQLogin, "OnQQLogin"));
        session = m_sessions.TPJYLogin_M(OptionsLoginName(), OptionsLoginBody(), cb, site,
                                         kOptionsSessionName);
    }
    m_clientinfo->sessionid = int32_t(session);
    if (session == 0) {
        // No call-back follows a refused session: the form comes back at once.
        Alert(selectQsid, kRefused);
        return;
    }
    SetRunning(true);
}

void TradeLogin::OnConnected(const platform::Value& error, const platform::Value& sessionArg) {
    const int32_t sessionId = SessionOf(sessionArg, m_clientinfo->sessionid);
    if (error.IsString()) {
        if (m_registry.HaveThisClient(sessionId)) return;
        if (sessionId != m_clientinfo->sessionid) return;  // an old attempt's session
        m_sessions.TCJYSessionQuit(sessionId);
        SetRunning(false);
        Alert(m_clientinfo->qsid, error.String());
        return;
    }
    ClientInfoRef client = ClientOf(sessionId);
    int64_t branch = m_sessions.UseMapFindYYBID(client->qsid, client->inputsave.account);
    if (branch < 0) branch = platform::TextIntegerValue(client->inputsave.virtualbranchId);
    m_sessions.TCJYSetBranchID(uint32_t(branch), sessionId);

    IXCommon ix;
    ix.WriteInit("0", 2048);
    SecretBuffer password = client->inputsave.password();
    ix.SetItemValue2(120, client->inputsave.account, false);
    ix.SetItemValue2(134, std::string(password.view()), false);
    ix.SetItemValue2(125, std::to_string(client->inputsave.accoutType), false);
    ix.SetItemValue2(123, client->inputsave.account, false);
    ix.SetItemValue2(1206, "20", false);
    ix.SetItemValue2(1292, m_registry.GetJY1292(client->qsid), false);
    ix.AddEOL();
    ix.SetEOR();
    auto self = std::dynamic_pointer_cast<TradeLogin>(shared_from_this());
    auto cb = std::make_shared<const SessionCallParam>(
        self, platform::Operation2(&TradeLogin::OnLogin, "OnLogin"), platform::Value(sessionId));
    m_sessions.TCJYCall5xHCheck(100, ix.GetMobIXStr().value_or(""), sessionId, cb);
}

void TradeLogin::OnLogin(const platform::Value& answer, const platform::Value& sessionArg) {
    const int32_t sessionId = SessionOf(sessionArg, m_clientinfo->sessionid);
    ClientInfoRef client = ClientOf(sessionId);
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        DoLoginFail(client);
        Alert(client->qsid, answer["ERR_INFO"].StringValue());
        return;
    }
    IXCommon ix;
    if (!ix.ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue()) || ix.GetReturnNo() != 0) {
        DoLoginFail(client);
        Alert(client->qsid, ix.GetErrInfo(kGb).value_or(""));
        return;
    }
    ChooseAccounts(*client, ReadLoginAccounts(ix));
    m_sessions.TCJYLoginSuccess(client->khh.account, client->khh.account, client->khh.branchId,
                                client->qsid, sessionId);
    m_sessions.TCJYSetBranchID(uint32_t(platform::TextIntegerValue(client->khh.branchId)),
                               sessionId);
    const int32_t host = client->inputsave.hostType;
    if (host == kHostFutures || host == kHostHongKong) {
        if (m_registry.AddClient(*client)) DoLoginOK(client);
        return;
    }
    FetchGDDM(sessionId);
}

void TradeLogin::FetchGDDM(int32_t sessionId) {
    ClientInfoRef client = ClientOf(sessionId);
    IXCommon ix;
    ix.WriteInit("0", 2048);
    SecretBuffer password = client->inputsave.password();
    ix.SetItemValue2(120, client->inputsave.account, false);
    ix.SetItemValue2(134, std::string(password.view()), false);
    ix.SetItemValue2(125, std::to_string(client->inputsave.accoutType), false);
    ix.SetItemValue2(123, client->inputsave.account, false);
    ix.SetItemValue2(1292, m_registry.GetJY1292(client->qsid), false);
    ix.SetItemValue2(110, std::to_string(client->khh.wtfs), false);
    ix.AddEOL();
    ix.SetEOR();
    auto self = std::dynamic_pointer_cast<TradeLogin>(shared_from_this());
    auto cb = std::make_shared<const SessionCallParam>(
        self, platform::Operation2(&TradeLogin::OnGDDM, "OnGDDM"), platform::Value(sessionId));
    m_sessions.TCJYCall5xHJob(1122, ix.GetMobIXStr().value_or(""), sessionId, cb);
}

void TradeLogin::OnGDDM(const platform::Value& answer, const platform::Value& sessionArg) {
    const int32_t sessionId = SessionOf(sessionArg, m_clientinfo->sessionid);
    ClientInfoRef client = ClientOf(sessionId);
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        DoLoginFail(client);
        Alert(client->qsid, answer["ERR_INFO"].StringValue());
        return;
    }
    IXCommon ix;
    if (!ix.ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue()) || ix.GetReturnNo() != 0) {
        DoLoginFail(client);
        Alert(client->qsid, ix.GetErrInfo(kGb).value_or(""));
        return;
    }
    std::vector<std::shared_ptr<GDInfo>> list = ReadShareholderAccounts(ix);
    if (!list.empty()) client->gdinfo = std::move(list);
    if (m_registry.AddClient(*client)) DoLoginOK(client);
}

std::string TradeLogin::OptionsLoginName() const {
    const JYQSInfo* broker = m_registry.GetQSInfo(selectQsid);
    std::string jc = broker != nullptr ? broker->qsjc : std::string();
    for (char& c : jc) c = char(std::tolower(static_cast<unsigned char>(c)));
    return "option_" + jc + ":login";
}

std::string TradeLogin::OptionsLoginBody() {
    IXCommon ix;
    ix.WriteInit(OptionsLoginName(), 2048);
    ix.SetItemValue("@MAC", m_registry.GetJY1292(selectQsid), false);
    ix.SetItemValue("user_id", m_userText, false);
    ix.SetItemValue("user_password", std::string(m_passwordText.view()), true);
    ix.SetItemValue("user_param", "", false);
    ix.SetItemValue("broker_id", selectBranchID, false);
    ix.SetItemValue("user_type", std::to_string(selectAccountType), false);
    ix.SetItemValue("user_token", "", false);
    ix.SetItemValue("token_type", "0", false);
    ix.SetItemValue("other_password", "", true);
    ix.SetItemValue("login_session", "", false);
    ix.SetItemValue("ip_address", "", false);
    ix.SetItemValue("mac_address", "", false);
    ix.AddEOL();
    ix.SetEOR();
    std::string text = ix.GetIXStr(IXTextEncoding::kUtf8).value_or("");
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

void TradeLogin::OnQQLogin(const platform::Value& answer, const platform::Value&) {
    ClientInfoRef client = ClientOf(int32_t(answer["KEY_SESSIONID"].IntegerValue()));
    if (answer.Dict().Contains("CON_ERR") || answer["ERR_CODE"].IntegerValue() != 0) {
        DoLoginFail(client);
        Alert(client->qsid, answer["ERR_INFO"].StringValue());
        return;
    }
    IXCommon ix;
    client->gdinfo.clear();
    // The options service answers in IX text; a 5X-over-HTTP body is read too.
    const std::string data = answer["KEY_DATA"].StringValue();
    const bool read = ix.ReadInitIXStr("101", data) || ix.ReadInitHttp5XStr("101", data);
    if (!read || ix.GetReturnNo() != 0) {
        DoLoginFail(client);
        Alert(client->qsid, ix.GetErrInfo(IXTextEncoding::kUtf8).value_or(""));
        return;
    }
    ForEachRow(ix, IXTextEncoding::kUtf8, [&] {
        const int32_t type = int32_t(platform::TextIntegerValue(Named(ix, "account_type")));
        if (type == 9 || type == 8) {
            ZHInfo z;
            z.account = Named(ix, "account_id");
            z.accountname = Named(ix, "account_name");
            z.branchId = Named(ix, "broker_id");
            z.param = Named(ix, "account_param", 512);
            z.zhlb = type;
            (type == 9 ? client->khh : client->mainzjzh) = z;
        } else if (type == 42 || type == 37) {
            auto g = std::make_shared<GDInfo>();
            g->zhlb = type;
            g->gddm = Named(ix, "account_id");
            g->xwdm = Named(ix, "trade_unit");
            g->reserved = Named(ix, "exchange_id");
            client->gdinfo.push_back(std::move(g));
        }
    });
    if (m_registry.AddClient(*client)) DoLoginOK(client);
}

void TradeLogin::DoLoginOK(const ClientInfoRef& client) {
    SetRunning(false);
    m_registry.AddHistAccountInfo(*client);
    const JYInputSave& in = client->inputsave;
    m_registry.SetActiveClientInfo(client->qsid, in.account, in.hostType, in.accoutType,
                                   in.virtualbranchId);
    int32_t sessionId = client->sessionid;
    const bool fetch = (in.hostType == kHostNormal && m_registry.jyFxcpFlag != 0) ||
                       (in.hostType == kHostCredit && m_registry.jyFxcpFlag >= 2);
    if (fetch) {
        if (ClientInfoRef registered = m_registry.GetClientInfo(client->sessionid)) {
            registered->FetchFXCPflag(m_sessions, m_registry);
            sessionId = registered->sessionid;
        }
    }
    m_passwordText.Clear();
    m_yzmText.clear();
    m_bCheckYZM = false;
    m_yzmview.bshowyzm = false;
    if (m_pView != nullptr) {
        m_pView->CodeRowChanged();
        m_pView->LoginOK(sessionId);
    }
}

void TradeLogin::DoLoginFail(const ClientInfoRef& client) {
    m_registry.QuitClient(*client);
    SetRunning(false);
    m_bCheckYZM = true;
    m_yzmview.bshowyzm = true;
    m_yzmview.GenYzm();
    if (m_pView != nullptr) m_pView->CodeRowChanged();
}

}  // namespace trade
