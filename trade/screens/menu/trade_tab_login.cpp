#include "trade_tab_login.h"

#include "main_frame.h"
#include "page_frame.h"
#include "trade_account_registry.h"
#include "trade_hand_over.h"
#include "trade_home_screen.h"
#include "trade_login.h"
#include "trade_menu_screen.h"
#include "ui/navigation_controller.h"

namespace trade {
namespace {

struct TabLoginView : TradeLoginView {
    void ShowLoginAlert(const std::string&, const std::string& message) override {
        alert = message;
    }
    void FocusLoginField(LoginField) override {}
    void ClearCodeField() override {}
    void SetLoginRunning(bool) override {}
    void CodeRowChanged() override {}
    void LoginOK(int32_t) override { ok = true; }
    std::string alert;
    bool ok = false;
};

bool Fail(std::string* reason, const std::string& why) {
    if (reason != nullptr) *reason = why;
    return false;
}

}  // namespace

bool LogInFromTradeTab(shell::MainFrame& frame, shell::TradeHandOver& gate,
                       TradeAccountRegistry& registry, SessionMgrProtocol& sessions,
                       const TradeTabLogin& login, std::string* reason) {
    const shell::FrameConfigInfo* layout = frame.layout();
    if (layout == nullptr) return Fail(reason, "no layout");
    size_t tab = layout->frameItems.size();
    for (size_t i = 0; i < layout->frameItems.size(); ++i)
        if (layout->frameItems[i] && layout->frameItems[i]->itemID == "Trade") tab = i;
    if (tab == layout->frameItems.size()) return Fail(reason, "no trade tab");
    frame.selectTabByIndex(tab);
    std::shared_ptr<ui::NavigationController> nav = frame.GetCurTabController();
    if (!nav || nav->viewControllers().empty()) return Fail(reason, "no trade tab page");
    auto* page = dynamic_cast<shell::ZavFrameViewController*>(nav->viewControllers().front().get());
    if (page == nullptr) return Fail(reason, "no trade frame page");
    page->SelectSeg("Trade.Stock");
    TradeMenuScreen* menu = nullptr;
    for (const auto& sub : page->subPages())
        if (auto* m = dynamic_cast<TradeMenuScreen*>(sub.vc.get()); m && m->hostType() == 0)
            menu = m;
    if (menu == nullptr) return Fail(reason, "no normal trading menu");
    shell::ZavItemPtr entry;
    for (const MenuCellInfo& row : menu->rows()) {
        if (row.type != MenuCellInfo::kGrid || !row.zavIteminfo) continue;
        for (const shell::ZavItemPtr& item : row.zavIteminfo->childItems)
            if (!entry && item && item->type == "Tool") entry = item;
    }
    if (!entry) return Fail(reason, "no trade home entry");

    // Not logged in: the entry meets the login gate.
    menu->OnTradeItemClick(entry);
    if (login.onLoginShown) login.onLoginShown();

    const JYQSInfo* broker = registry.GetCurrentQSInfo();
    if (broker == nullptr) return Fail(reason, "no broker");
    auto road = std::make_shared<TradeLogin>(sessions, registry);
    TabLoginView view;
    road->SetView(&view);
    road->selectQsid = broker->qsid;
    road->selectHostType = 0;
    for (const auto& mode : broker->jsqsloginmodes)
        if (mode && mode->AppliesTo(0)) {
            road->selectAccountType = mode->accounttype;
            break;
        }
    road->selectBranchID = broker->GetFirstBranchID(0).value_or("");
    road->m_userText = login.account;
    road->m_passwordText.Assign(reinterpret_cast<const uint8_t*>(login.password.data()),
                                login.password.size());
    road->OnDoneButtonClick();
    const bool answered = login.wait([&view] { return view.ok || !view.alert.empty(); });
    road->SetView(nullptr);
    if (!answered) return Fail(reason, "no login answer");
    if (!view.ok) return Fail(reason, "login refused: " + view.alert);
    gate.OnLoginOK(0);

    // Logged in: the same entry opens the trade home.
    menu->OnTradeItemClick(entry);
    if (!dynamic_cast<TradeHomeScreen*>(nav->viewControllers().back().get()))
        return Fail(reason, "no trade home");
    if (login.onTradeHome) login.onTradeHome();
    return true;
}

}  // namespace trade
