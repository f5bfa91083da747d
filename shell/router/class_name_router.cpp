#include "class_name_router.h"

#include "colour_info.h"
#include "frame_page.h"
#include "main_frame.h"
#include "ui/navigation_controller.h"
#include "user_info.h"
#include "zav_util.h"

namespace shell {

ClassNameRouter::ClassNameRouter(Options options) : m_options(std::move(options)) {}

const std::vector<std::string>& ClassNameRouter::Keys() {
    static const std::vector<std::string> keys = {
        "root",
        "ZavChangePasswordsViewController",
        "ZavAccountManagerViewController",
        "ZavAccountManagerWithUserViewController",
        "ZavMessageLoginViewController",
        "ZavSubscribeAndNotificatioViewController",
        "ZavMessageCenterExViewController",
        "SettingViewController",
        "ZavUserInfoViewController",
        "ZavMyFavoriteTableViewController",
        "ZavNoticeTableViewController",
        "TimeSettingController",
        "VersionController",
        "SelTableViewController_Up_Down",
        "SelTableViewController_Language",
        "SelTableViewController_Color",
        "AboutViewController",
        "VovUruroAccountSetController",
        "GGLoginViewController",
        "ZavFeedbackController",
        "ZavMainStationSettingsViewController",
        "KwLoginViewController",
        "ChatViewController",
    };
    return keys;
}

bool ClassNameRouter::OneAccountLoggedIn() const {
    return m_options.locator && m_options.locator->getLoginType() == 2;
}

std::shared_ptr<ui::ViewController> ClassNameRouter::Make(std::string key,
                                                          platform::Dictionary params) {
    if (!m_options.screens) return nullptr;
    ScreenRequest request;
    request.key = std::move(key);
    request.params = std::move(params);
    return m_options.screens->Make(request);
}

std::shared_ptr<ui::ViewController> ClassNameRouter::ChoicePage(const char* title,
                                                                std::vector<std::string> rows,
                                                                uint64_t type, uint64_t marked) {
    if (!m_options.screens) return nullptr;
    platform::Array rowValues;
    for (auto& row : rows) rowValues.emplace_back(std::move(row));
    ScreenRequest request;
    request.key = "SelTableViewController";
    request.params.Set("title", title);
    request.params.Set("selectItems", platform::Value(std::move(rowValues)));
    request.params.Set("type", type);
    request.params.Set("selected", marked);
    request.onChoice = [this](uint64_t t, uint64_t row) { selectIndex(t, row); };
    return m_options.screens->Make(request);
}

std::shared_ptr<ui::ViewController> ClassNameRouter::PageFor(std::string_view key,
                                                             bool* hidesBottomBar) {
    *hidesBottomBar = true;
    const std::string k(key);
    if (k == "ZavChangePasswordsViewController" || k == "ZavAccountManagerViewController" ||
        k == "ZavSubscribeAndNotificatioViewController" || k == "ZavUserInfoViewController" ||
        k == "ZavMyFavoriteTableViewController" || k == "ZavFeedbackController" ||
        k == "TimeSettingController")
        return Make(k);
    if (k == "ZavAccountManagerWithUserViewController")
        return Make(m_options.settings && m_options.settings->bLimitPUL
                        ? "ZavAccountManagerWithLimitUserViewController"
                        : "ZavAccountManagerWithUserViewController");
    if (k == "ZavMessageLoginViewController")
        return Make(k, platform::Dictionary{{"bGoToAccountCenter", true}});
    if (k == "ZavMessageCenterExViewController") {
        if (OneAccountLoggedIn()) return Make("ZavMessageMainPageViewController");
        return Make("ZavMessageLoginViewController",
                    platform::Dictionary{{"bGoToMessageCenter", true}});
    }
    if (k == "SettingViewController") {
        ScreenRequest request;
        request.key = k;
        request.params.Set("bFromLeftView", true);
        request.item = m_options.frame && m_options.frame->layout()
                           ? m_options.frame->layout()->grzxBottomParentItem
                           : nullptr;
        return m_options.screens ? m_options.screens->Make(request) : nullptr;
    }
    if (k == "ZavNoticeTableViewController")
        return Make(k, platform::Dictionary{{"bFromPush", true}});
    if (k == "VersionController") return Make(k, platform::Dictionary{{"title", "关于"}});
    if (k == "SelTableViewController_Up_Down") {
        uint64_t marked = 0;
        if (m_options.locator)
            if (auto colours = m_options.locator->GetColorInfo())
                marked = uint64_t(colours->breverse_redgreen());
        return ChoicePage("涨跌颜色", {"涨红跌绿", "涨绿跌红"}, kChoiceRiseFall, marked);
    }
    if (k == "SelTableViewController_Language") {
        // Made once; the row marked then stays marked.
        if (!m_languagesetvc)
            m_languagesetvc = ChoicePage("语言设置", {"简体", "繁体"}, kChoiceLanguage,
                                         core::ZavUtil::GetFTFlag() ? 1 : 0);
        return m_languagesetvc;
    }
    if (k == "SelTableViewController_Color") {
        m_skingsetvc = ChoicePage("换肤设置", {"经典黑", "圣洁白"}, kChoiceSkin,
                                  core::ZavUtil::GetSkinScheme() == 0 ? 1 : 0);
        return m_skingsetvc;
    }
    if (k == "AboutViewController") {
        platform::Dictionary params{{"title", "网络状态"}};
        params.Set("infos", m_options.netState ? m_options.netState() : platform::Value());
        return Make(k, std::move(params));
    }
    if (k == "VovUruroAccountSetController") return Make(k);
    if (k == "GGLoginViewController") {
        // One page is held and pushed again, while the skin it was made in
        // holds: after a skin change it is made anew in the new skin's
        // colours.
        const uint32_t scheme = core::ZavUtil::GetSkinScheme();
        if (!m_ggLoginvc || m_ggLoginScheme != scheme) {
            m_ggLoginvc = Make(k);
            m_ggLoginScheme = scheme;
        }
        return m_ggLoginvc;
    }
    if (k == "ZavMainStationSettingsViewController") {
        const int64_t broker = m_options.brokerID ? m_options.brokerID() : 0;
        return Make("ZavMainStationSettingsViewController_V2",
                    platform::Dictionary{{"gnname", "主站设置"},
                                         {"sType", broker == 119 || broker == 120 ? 0 : 2}});
    }
    if (k == "KwLoginViewController" || k == "ChatViewController") {
        const bool loggedIn = OneAccountLoggedIn();
        if (k == "ChatViewController" && !loggedIn) return nullptr;
        std::string userID;
        if (m_options.locator)
            if (auto user = m_options.locator->GetZavUserInfo()) userID = user->m_zavid;
        const bool robot = k == "KwLoginViewController";
        return Make("ChatViewController",
                    platform::Dictionary{{"name", robot ? "智能客服" : "我的投顾"},
                                         {"connectType", 6},
                                         {"tid", userID},
                                         {"bLogin", robot ? loggedIn : true},
                                         {"sType", robot ? 0 : 1}});
    }
    return nullptr;
}

void ClassNameRouter::pushViewControllerwithStringBase(ui::ViewController* base,
                                                       std::string_view key) {
    ui::NavigationController* nav = base ? base->navigationController() : nullptr;
    if (!nav && base) nav = dynamic_cast<ui::NavigationController*>(base);
    if (key == "root") {
        if (nav) nav->popToRootViewControllerAnimated(true);
        return;
    }
    bool hidesBottomBar = true;
    std::shared_ptr<ui::ViewController> page = PageFor(key, &hidesBottomBar);
    if (!page || !nav) return;
    page->setHidesBottomBarWhenPushed(hidesBottomBar);
    nav->pushViewController(std::move(page), true);
}

void ClassNameRouter::pushViewControllerWithString(std::string_view key) {
    if (!m_options.frame) return;
    auto nav = m_options.frame->GetCurTabController();
    if (!nav) return;
    nav->popToRootViewControllerAnimated(false);
    ui::ViewController* base = nav->topViewController();
    m_options.frame->showLeftViewController(false);
    pushViewControllerwithStringBase(base, key);
}

void ClassNameRouter::pushViewControllerWithStringWithoutPop(std::string_view key) {
    if (!m_options.frame) return;
    auto nav = m_options.frame->GetCurTabController();
    if (!nav) return;
    pushViewControllerwithStringBase(nav->topViewController(), key);
}

void ClassNameRouter::selectIndex(uint64_t type, uint64_t row) {
    core::MainToolBarProtocol* toolBar =
        m_options.locator ? m_options.locator->GetMainToolBarProtocol() : nullptr;
    auto tell = [](const std::shared_ptr<ui::ViewController>& page, bool scheme) {
        if (auto* aware = dynamic_cast<SchemeAware*>(page.get()))
            scheme ? aware->changeScheme() : aware->changeLanguage();
    };
    switch (type) {
        case kChoiceSkin:
            if (toolBar) toolBar->changeScheme(row == 0 ? 1 : 0);
            tell(m_languagesetvc, true);
            tell(m_skingsetvc, true);
            break;
        case kChoiceLanguage:
            if (row == 0 || row == 1) core::ZavUtil::SetFTFlag(row == 1);
            tell(m_languagesetvc, false);
            if (toolBar) toolBar->onChangeLanguage();
            break;
        case kChoiceRiseFall:
            if (m_options.locator && (row == 0 || row == 1))
                m_options.locator->reverse_redgreen(int32_t(row));
            break;
        default:
            break;
    }
}

}  // namespace shell
