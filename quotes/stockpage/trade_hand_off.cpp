// The stock page controller's hand-off to trading: the trade buttons that
// switch to the trade tab and give the page's security to the registered
// trade view, the bottom trade bar's requests, the floating order button,
// the self-selected list, the embedded trade view's collapse, and the
// detail screens of the page's information list and web parts.
#include "trade_hand_off.h"

#include "info_detail_page.h"
#include "log/system_log.h"
#include "position_info.h"
#include "stock_page_controller.h"
#include "ui/responder.h"
#include "web_detail_page.h"
#include "zav_core_sdk_delegate.h"
#include "zxg_manager.h"

namespace quotes {

namespace {

constexpr int64_t kTradePopAfterMillis = 500;
constexpr size_t kTradeMaxCodeBytes = 99;

const char* TradePageType(int32_t number) {
    static const char* const types[] = {"Trade_Buy", "Trade_Sell", "Trade_Cd", "Trade_Cx",
                                        "Trade_Cc"};
    return number >= 0 && number < 5 ? types[number] : nullptr;
}

}  // namespace

void EZavGgMainViewController::TradeButton(const char* page) {
    // Opened from trading: the first trade press returns the navigation to
    // its root shortly after.
    if (m_bjyswitchflag) {
        m_bjyswitchflag = false;
        m_SDKDelegate.CenterRemoveObjectForKey(kTradeMainPageKey);
        m_popTimer = platform::RunLoop::Main().ScheduleTimer(
            kTradePopAfterMillis, false, [this](platform::Timer&) { OnPopView(); });
    }
    if (core::MainToolBarProtocol* bar = m_SDKDelegate.GetMainToolBarProtocol()) bar->selectJYTab();
    RunRouter({{"MSGTYPE", "JYBUTTONPRESS"}});
    const platform::Dictionary d = m_ggview ? m_ggview->GetSecuAsDict() : platform::Dictionary();
    const platform::Value target = m_SDKDelegate.CenterobjectForKey(kTradeViewKey);
    auto trade = std::dynamic_pointer_cast<TradeViewSwitcher>(target.ObjectRef());
    if (!trade) return;
    std::string code = d["ZQCODE"].StringValue();
    if (code.size() > kTradeMaxCodeBytes) code.resize(kTradeMaxCodeBytes);
    trade->SwitchTradeView(0, code, page);
}

void EZavGgMainViewController::OnGgBuy() { TradeButton("TM_GGTRADE_BUY"); }
void EZavGgMainViewController::OnGgSell() { TradeButton("TM_GGTRADE_SELL"); }
void EZavGgMainViewController::OnGgCd() { TradeButton("TM_GGTRADE_CD"); }

namespace {

constexpr double kFloatingShownAlpha = 0.9;

// A floating button shown (taking touches, nearly opaque) or gone (clear,
// taking none); a page without that button changes nothing.
void ShowFloatingButton(ui::View* button, bool shown) {
    if (button == nullptr) return;
    button->setUserInteractionEnabled(shown);
    button->setAlpha(shown ? kFloatingShownAlpha : 0);
}

}  // namespace

void EZavGgMainViewController::OnXd() {
    ShowFloatingButton(pxdview.get(), false);
    for (ui::View* button :
         {pggcancelview.get(), pggbuyview.get(), pggsellview.get(), pggcdview.get()})
        ShowFloatingButton(button, true);
}

void EZavGgMainViewController::OnGgCancel() {
    ShowFloatingButton(pxdview.get(), true);
    for (ui::View* button :
         {pggcancelview.get(), pggbuyview.get(), pggsellview.get(), pggcdview.get()})
        ShowFloatingButton(button, false);
}

bool EZavGgMainViewController::OnAddZx() {
    const auto list = m_SDKDelegate.GetZXGProtocol();
    if (!list || !m_ggview) return false;
    return list->AddZXG(platform::Value(m_ggview->GetSecuAsDict()));
}

bool EZavGgMainViewController::OnDelZx() {
    const auto list = m_SDKDelegate.GetZXGProtocol();
    if (!list || !m_ggview) return false;
    return list->DelZXG(platform::Value(m_ggview->GetSecuAsDict()));
}

void EZavGgMainViewController::TradeIt(int32_t number) {
    if (!vcdelegate) return;
    platform::Dictionary message;
    if (const char* type = TradePageType(number)) message.Set("MSGTYPE", type);
    const platform::Dictionary d = m_ggview ? m_ggview->GetSecuAsDict() : platform::Dictionary();
    std::string code = d["ZQCODE"].StringValue();
    if (code.size() > kTradeMaxCodeBytes) code.resize(kTradeMaxCodeBytes);
    message.Set("ZQDM", code);
    message.Set("ZQSETCODE", d["ZQSETCODE"]);
    vcdelegate(message);
}

void EZavGgMainViewController::OnDropJyView() {
    m_bjyexpandflag = false;
    if (m_ggjy) m_ggjy->setAlpha(0);
    if (m_dropjyview) m_dropjyview->setAlpha(0);
    if (m_ggview) {
        ui::Rect f = m_ggview->frame();
        const auto sizes = m_SDKDelegate.GetPosInfo();
        f.size.height += sizes ? sizes->GG_JY_H() : 0;
        m_ggview->setFrame(f);
    }
    if (m_ggjy) m_ggjy->setFrame({});
    if (m_dropjyview) m_dropjyview->setFrame({});
    // The trade view gives up the keyboard.
    if (ui::Responder* focus = ui::Responder::Current();
        m_ggjy && focus != nullptr && focus->responderView().isDescendantOfView(m_ggjy.get()))
        focus->resignFirstResponder();
}

void EZavGgMainViewController::showZxinfoDetail(const std::string& title, const std::string& info) {
    ui::NavigationController* nav = Navigation();
    if (nav == nullptr) return;
    auto detail = std::make_shared<EZavZxinfoDetailController>(m_SDKDelegate);
    detail->SetNavTitle(title);
    detail->SetDetail(info);
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, true);
}

void EZavGgMainViewController::showWebDetail(const std::string& title, const std::string& html,
                                             const std::string& code, int64_t setcode) {
    // Without the shell's navigation, only the page on top of its own may
    // push.
    if (!zavGGNavigationController) {
        ui::NavigationController* own = navigationController();
        if (!own || own->topViewController() != this) {
            platform::SystemLog("web have error!");
            return;
        }
    }
    ui::NavigationController* nav = Navigation();
    auto detail = std::make_shared<EZavWebDetailController>(m_SDKDelegate);
    detail->SetNavTitle(title);
    detail->LoadHtml(html, code, setcode);
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, true);
}

}  // namespace quotes
