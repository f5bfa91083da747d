#include "registry_trade_accounts.h"

#include "trade_account_registry.h"
#include "trade_login_screen.h"
#include "trade_unlock_screen.h"

namespace account {
namespace {

class RegistryTradeAccounts : public TradeAccountsPort {
public:
    explicit RegistryTradeAccounts(RegistryTradeAccountsOptions options)
        : m_o(std::move(options)), m_r(*m_o.registry) {}

    std::optional<platform::Dictionary> History() const override { return m_r.histAccountInfo(); }
    bool IsAccountActive(const TradeAccountKeys& k) const override {
        return m_r.IsAccountActive(k.qsid, k.account, k.hostType, k.accountType, k.branchId);
    }
    bool IsAccountLogined(const TradeAccountKeys& k) const override {
        return m_r.IsAccountLogined(k.qsid, k.account, k.hostType, k.accountType, k.branchId);
    }
    bool IsTradeLocked() const override { return m_r.IsTradeLocked(); }
    void LockTrade() override { m_r.LockTrade(); }
    bool HasMainClient() const override { return m_r.GetMainClientInfo() != nullptr; }
    std::optional<LoggedInTradeClient> GetClientInfo(int32_t sessionId) const override {
        trade::ClientInfoRef c = m_r.GetClientInfo(sessionId);
        if (!c) return std::nullopt;
        return LoggedInTradeClient{c->qsid,
                                   c->inputsave.account,
                                   c->inputsave.accoutType,
                                   c->inputsave.hostType,
                                   c->inputsave.virtualbranchId,
                                   c->khh.account};
    }
    bool SetActiveClientInfo(const TradeAccountKeys& k) override {
        return m_r.SetActiveClientInfo(k.qsid, k.account, k.hostType, k.accountType, k.branchId);
    }
    bool QuitClient(const TradeAccountKeys& k) override {
        return m_r.QuitClient(k.qsid, k.account, k.hostType, k.accountType, k.branchId);
    }
    bool QuitAllClient() override { return m_r.QuitAllClient(); }
    bool DelHistAccountInfo(const TradeAccountKeys& k) override {
        return m_r.DelHistAccountInfo(k.qsid, k.account, k.hostType, k.accountType, k.branchId);
    }
    std::optional<std::string> BrokerTag(uint64_t qsid) const override {
        const trade::JYQSInfo* broker = m_r.GetQSInfo(qsid);
        if (broker == nullptr) return std::nullopt;
        return broker->qstag;
    }

    void PresentLogin(const std::optional<TradeLoginPreset>& preset,
                      TradeLoginHooks hooks) override {
        if (m_o.sessions == nullptr || !m_o.present) return;
        trade::TradeLoginScreen::Hooks h;
        h.onLoginOK = [ok = hooks.onLoginOK](int32_t sessionId, int32_t) {
            if (ok) ok(sessionId);
        };
        h.onLoginQuit = hooks.onLoginQuit;
        h.skinImage = m_o.skinImage;
        const uint64_t hostType = preset ? uint64_t(preset->keys.hostType) : 0;
        auto screen = std::make_shared<trade::TradeLoginScreen>(
            *m_o.sessions, m_r, std::move(h), hostType, m_o.darkSkin && m_o.darkSkin());
        screen->view();
        if (preset) {
            const TradeAccountKeys& k = preset->keys;
            screen->PresetAccount(k.qsid, uint64_t(k.hostType), uint64_t(k.accountType), k.branchId,
                                  k.account);
        } else {
            screen->SelectHostType(0);
            if (screen->accountField() != nullptr) screen->accountField()->setText("");
        }
        m_o.present(std::move(screen));
    }
    void DismissLogin() override {
        if (m_o.dismiss) m_o.dismiss();
    }
    void PresentUnlock(ui::ViewController& from, TradeUnlockHooks hooks) override {
        if (!m_o.presentFrom) return;
        auto screen = std::make_shared<trade::TradeUnlockScreen>(
            m_r, trade::TradeUnlockScreen::Hooks{hooks.onLockOK, hooks.onLockQuit, nullptr},
            m_o.darkSkin && m_o.darkSkin());
        m_o.presentFrom(std::move(screen), from);
    }
    void DismissUnlock(ui::ViewController& from) override {
        if (m_o.dismissFrom) m_o.dismissFrom(from);
    }

private:
    RegistryTradeAccountsOptions m_o;
    trade::TradeAccountRegistry& m_r;
};

}  // namespace

std::shared_ptr<TradeAccountsPort> MakeRegistryTradeAccounts(RegistryTradeAccountsOptions options) {
    if (options.registry == nullptr) return nullptr;
    return std::make_shared<RegistryTradeAccounts>(std::move(options));
}

}  // namespace account
