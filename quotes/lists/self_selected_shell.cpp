#include "self_selected_shell.h"

#include "nav_bar_kit.h"
#include "search_routes.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

constexpr char kStockPage[] = "ZavNewGGViewController";

}  // namespace

ZavZXGListPage::ZavZXGListPage(core::ZAVCoreSDKDelegate& locator)
    : EZavZXGController(locator, true) {
    std::weak_ptr<shell::ZavVCProtocol>* router = &m_router;
    vcdelegate = [router](const platform::Dictionary& message) {
        shell::PushToRouter(*router, platform::Value(message));
    };
}

ZavZXGListPage::~ZavZXGListPage() { vcdelegate = nullptr; }

void ZavZXGListPage::setVcdelegate(std::weak_ptr<shell::ZavVCProtocol> router) {
    m_router = std::move(router);
}

ZavZXGPage::ZavZXGPage(core::ZAVCoreSDKDelegate& locator, const shell::ScreenRegistry& screens,
                       std::function<void(std::shared_ptr<ui::ViewController>)> present,
                       bool editPage)
    // Never the list manager's observer: the manager tells one screen of
    // its changes, the list page the frames share.
    : EZavZXGController(locator, false),
      m_locator(locator),
      m_screens(screens),
      m_present(std::move(present)),
      m_editPage(editPage) {
    hideXGButton = true;
    if (m_editPage) {
        // The editing page: three columns, no index strip.
        hideZSView = true;
        haveMoreBtn = false;
        show4Col = false;
        return;
    }
    // As the list pages of the frame, with rows that a swipe deletes.
    haveRightUtilityButtons = true;
    vcdelegate = [this](const platform::Dictionary& message) { OnPushVC(message); };
}

ZavZXGPage::~ZavZXGPage() { vcdelegate = nullptr; }

void ZavZXGPage::viewDidLoad() {
    EZavZXGController::viewDidLoad();
    if (!m_editPage) return;
    shell::navitem::setNewTitle(navigationItem(), title());
    shell::navitem::setSkinBackButton(navigationItem(), m_locator, [this] { buttonBack(); });
    edit();
}

void ZavZXGPage::buttonBack() {
    if (editing()) edit();
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavZXGPage::OnPushVC(const platform::Dictionary& message) {
    const std::string type = message["MSGTYPE"].StringValue();
    shell::ScreenRequest request;
    if (type == "GGVIEW") {
        request.key = kStockPage;
        const platform::Value& list = message["PARAM0"];
        request.params.Set("ShowGG", list.IsArray() ? list : platform::Value(platform::Array{}));
    } else if (type == "AddZXG") {
        request.key = kSearchScreenKey;
    } else {
        return;
    }
    auto page = m_screens.Make(request);
    if (!page) return;
    page->setHidesBottomBarWhenPushed(true);
    if (m_present) m_present(std::move(page));
}

void RegisterSelfSelectedScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                std::function<void(std::shared_ptr<ui::ViewController>)> present) {
    screens.Register(kSelfSelectedListKey, [&locator](const shell::ScreenRequest& request) {
        const platform::Dictionary& p = request.params;
        auto page = std::make_shared<ZavZXGListPage>(locator);
        auto flag = [&p](const char* key, bool fallback) {
            const platform::Value* v = p.Find(key);
            return v ? v->BoolValue() : fallback;
        };
        page->hideXGButton = flag("hideXGButton", true);
        page->hideZSView = flag("hideZSView", false);
        page->show4Col = flag("show4Col", true);
        page->m_bshowsyncview = flag("showSyncView", false);
        const platform::Value& rect = p["rect"];
        if (rect.IsArray() && rect.Elements().size() == 4) {
            const auto& r = rect.Elements();
            page->SetViewRect(ui::Rect(r[0].DoubleValue(), r[1].DoubleValue(), r[2].DoubleValue(),
                                       r[3].DoubleValue()));
        }
        page->SetSyncTime(p["syncTime"].StringValue());
        page->setVcdelegate(request.vcdelegate);
        return page;
    });
    screens.Register(
        kSelfSelectedKey, [&screens, &locator, present](const shell::ScreenRequest& request) {
            const platform::Dictionary& p = request.params;
            const platform::Value* edit = p.Find("edit");
            const bool editPage = !edit || edit->BoolValue();
            auto page = std::make_shared<ZavZXGPage>(locator, screens, present, editPage);
            page->setTitle(p.Contains("title") ? p["title"].StringValue() : "我的自选");
            // The whole height is the list's: the sync bar docks at its bottom.
            page->setHidesBottomBarWhenPushed(true);
            return page;
        });
}

}  // namespace quotes
