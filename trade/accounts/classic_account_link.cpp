#include "classic_account_link.h"

#include <algorithm>
#include <cstdlib>

#include "trade_account_registry.h"
#include "trade_data_object.h"

namespace trade {
namespace {

// The same saved or logged-in account: broker, host type and typed account.
bool SameClassicAccount(const LoginInfo& a, const LoginInfo& b) {
    return a.nqsid == b.nqsid && a.nhosttype == b.nhosttype && a.m_rawzjzh == b.m_rawzjzh;
}

ActiveTradeAccount ActiveAccountOf(const ZavDI50ClientInfo& client, const LoginInfo& record) {
    ActiveTradeAccount a;
    a.account = client.inputsave.account;
    a.accountType = client.inputsave.accoutType;
    a.branchId = client.inputsave.virtualbranchId;
    a.fundAccount = record.m_zjzh;
    a.brokerNumber = int16_t(client.qsid);
    a.margin = client.inputsave.hostType == kHostCredit;
    for (const auto& g : client.gdinfo) {
        if (!g) continue;
        GdmxInfo m;
        m.gddm = g->gddm;
        m.gdmc = g->gdmc;
        m.wttype = g->zhlb;
        m.zjzh = g->zjzh;
        m.xwdm = g->xwdm;
        m.bxyjygd = g->xyjyflag;
        a.shareholders.push_back(std::move(m));
    }
    return a;
}

}  // namespace

std::shared_ptr<ClassicAccountLink> ClassicAccountLink::Install(TradeAccountRegistry& registry,
                                                                DataSource data) {
    auto link = std::make_shared<ClassicAccountLink>(registry, std::move(data));
    std::weak_ptr<ClassicAccountLink> weak = link;
    registry.AddChangeListener([weak] {
        if (auto l = weak.lock()) l->Sync();
    });
    link->Sync();
    return link;
}

LoginInfo ClassicAccountLink::RecordOf(const ZavDI50ClientInfo& client) const {
    LoginInfo r;
    const int32_t host = client.inputsave.hostType;
    r.nqsid = int32_t(client.qsid);
    r.nhosttype = host;
    r.m_loginWtType = client.inputsave.accoutType;
    r.m_rawzjzh = client.inputsave.account;
    r.m_rawbranchid = client.inputsave.virtualbranchId;
    r.nyybid = int32_t(std::strtol(r.m_rawbranchid.c_str(), nullptr, 10));
    // The fund account the login answered; the typed one when it named none.
    r.m_zjzh = client.mainzjzh.account.empty() ? client.inputsave.account : client.mainzjzh.account;
    if (const JYQSInfo* broker = m_registry.GetQSInfo(client.qsid)) {
        r.qsmc = broker->qstag;
        int32_t index = 0;
        for (const auto& b : broker->jsqsbranchs) {
            if (!b || b->hosttype != uint64_t(host)) continue;
            if (b->branchid == r.m_rawbranchid) {
                r.yybname = b->name;
                r.nyybindex = index;
                break;
            }
            ++index;
        }
        for (const auto& m : broker->jsqsloginmodes)
            if (m && m->accounttype == uint64_t(r.m_loginWtType) && m->AppliesTo(host)) {
                r.m_strzhlx = m->prompt;
                break;
            }
    }
    return r;
}

void ClassicAccountLink::Attach(const std::shared_ptr<EGetData>& data) {
    if (m_attached.lock() == data) return;
    m_attached = data;
    m_records.clear();
    std::weak_ptr<ClassicAccountLink> weak = weak_from_this();
    data->AddLoggedOutListener([weak](const LoginInfo& record) {
        if (auto l = weak.lock()) l->QuitInRegistry(record);
    });
}

void ClassicAccountLink::Sync() {
    std::shared_ptr<EGetData> data = m_data ? m_data() : nullptr;
    // Without the data object nothing is taken in: its first sight takes
    // every registered account.
    if (!data) return;
    Attach(data);
    const std::vector<ClientInfoRef> clients = m_registry.GetAllClientInfo();
    auto registered = [&clients](int32_t session) {
        return std::any_of(clients.begin(), clients.end(), [session](const ClientInfoRef& c) {
            return c && c->sessionid == session;
        });
    };
    bool dropped = false;
    for (size_t i = 0; i < m_records.size();) {
        if (registered(m_records[i].first)) {
            ++i;
            continue;
        }
        const LoginInfo record = m_records[i].second;
        m_records.erase(m_records.begin() + std::ptrdiff_t(i));
        DropLogin(*data, record);
        dropped = true;
    }
    for (const ClientInfoRef& c : clients) {
        if (!c) continue;
        const int32_t session = c->sessionid;
        const bool known = std::any_of(m_records.begin(), m_records.end(),
                                       [session](const auto& r) { return r.first == session; });
        if (known) continue;
        m_records.emplace_back(session, RecordOf(*c));
        TakeLogin(*data, *c);
    }
    if (dropped && clients.empty()) {
        data->EndTradeLogin();
        return;
    }
    // The current account was logged out: the registry's main account
    // becomes the classic layer's current one.
    if (dropped && data->clientinfos && data->clientinfos->logininfos && !clients.empty()) {
        const LoginInfo& current = *data->clientinfos->logininfos;
        const bool stillIn = std::any_of(m_records.begin(), m_records.end(), [&](const auto& r) {
            return SameClassicAccount(r.second, current);
        });
        if (!stillIn) TakeLogin(*data, *clients.front());
    }
}

void ClassicAccountLink::TakeLogin(EGetData& data, const ZavDI50ClientInfo& client) {
    data.InitClientInfo();
    ClientInfo& state = *data.clientinfos;
    const LoginInfo record = RecordOf(client);
    // The login record first: the shareholder counts read its account kind.
    state.logininfos = record;
    state.caches.SaveLoginInfo(record);
    {
        const SecretBuffer password = client.inputsave.password();
        data.OnTradeLoginSucceeded(ActiveAccountOf(client, record), password.view());
    }
    auto& saved = state.multilogininfos.zhinfos;
    if (!saved) saved.emplace();
    auto it = std::find_if(saved->begin(), saved->end(),
                           [&](const LoginInfo& s) { return SameClassicAccount(s, record); });
    if (it == saved->end())
        saved->push_back(record);
    else
        *it = record;
    state.caches.SaveMultiloginInfo(state.multilogininfos);
    // The registry keeps the password; the logged-in list needs none.
    data.multizhlogin.AddLoginZh(record, std::nullopt, std::nullopt, 0);
}

void ClassicAccountLink::DropLogin(EGetData& data, const LoginInfo& record) {
    auto& list = data.multizhlogin.zhinfo;
    auto it = std::find_if(list.begin(), list.end(), [&](const loginzh& entry) {
        return SameClassicAccount(entry.zhinfo, record);
    });
    if (it != list.end()) list.erase(it);
}

void ClassicAccountLink::QuitInRegistry(const LoginInfo& record) {
    for (const ClientInfoRef& c : m_registry.GetAllClientInfo()) {
        if (!c || int32_t(c->qsid) != record.nqsid || c->inputsave.hostType != record.nhosttype ||
            c->inputsave.account != record.m_rawzjzh)
            continue;
        // Copies: quitting changes the list.
        const uint64_t qsid = c->qsid;
        const std::string account = c->inputsave.account;
        const int32_t host = c->inputsave.hostType;
        const int32_t type = c->inputsave.accoutType;
        const std::string branch = c->inputsave.virtualbranchId;
        m_registry.QuitClient(qsid, account, host, type, branch);
        return;
    }
}

}  // namespace trade
