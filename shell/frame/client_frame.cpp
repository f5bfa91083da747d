#include "client_frame.h"

#include "find_page.h"
#include "log/system_log.h"
#include "layout_grid_page.h"
#include "main_tab_host.h"
#include "notice_modal.h"
#include "pack_paths.h"
#include "page_frame.h"
#include "settings_page.h"
#include "tab_strip.h"
#include "ui/url_opener.h"

namespace shell {

namespace {

// The notice comes down from the top and goes back up.
constexpr int kNoticeAnimation = 3;

}  // namespace

class ClientFrame::NoticeReceiver : public ZavTGModalDelegate {
public:
    NoticeReceiver(std::function<void()> onQuit, std::function<void(bool)> onNotNotify)
        : m_onQuit(std::move(onQuit)), m_onNotNotify(std::move(onNotNotify)) {}
    void TGModalQuit() override {
        if (m_onQuit) m_onQuit();
    }
    void TGModalNotNotify(bool checked) override {
        if (m_onNotNotify) m_onNotNotify(checked);
    }

private:
    std::function<void()> m_onQuit;
    std::function<void(bool)> m_onNotNotify;
};

ClientFrame::ClientFrame() = default;
ClientFrame::~ClientFrame() {
    ResetTabPageMakers();
    if (auto* modal = dynamic_cast<ZavTGModalViewController*>(m_notice.get()))
        modal->delegate = nullptr;
    if (!m_frame) return;
    m_frame->Detach();
    if (m_host && ui::ViewController::RootViewControllerOf(*m_host) == m_frame.get())
        ui::ViewController::ClearRootViewController(*m_host);
}

void ClientFrame::Show(ui::RootHost& host, const Services& services) {
    if (m_frame) return;
    m_host = &host;
    MainFrame::Options o;
    o.services.locator = services.locator;
    o.services.layout = services.layout;
    o.settings = services.settings;
    o.screens = &m_screens;
    o.skinRecordPath = core::CachesPath("home/user/bindinfo.xml");
    o.makeTabHost = [](double barHeight) { return std::make_shared<MainTabHost>(barHeight); };
    o.setTradeSegments = services.setTradeSegments;
    // The drawer refreshes its user, badge and rows as it slides in.
    o.drawerUpdateData = [](ui::ViewController& drawer) {
        if (auto* named = dynamic_cast<NamedOperations*>(&drawer)) named->Perform("updateData");
    };
    m_frame = std::make_shared<MainFrame>(std::move(o));
    std::weak_ptr<MainFrame> weak = m_frame;
    m_frame->setGoToAccountCenter([weak] {
        if (auto frame = weak.lock()) frame->showLeftViewController(true);
    });

    FrameServiceHost::Options hosting;
    hosting.locator = services.locator;
    hosting.settings = services.settings;
    hosting.screens = &m_screens;
    hosting.frame = [weak]() -> MainFrame* { return weak.lock().get(); };
    hosting.tradeCore = services.tradeCore;
    // The phone bound to the one-account user: the trade gates ask for the
    // phone verification while none is bound.
    ControllerCustomSetting* settings = services.settings;
    hosting.bindPhone = [settings] { return settings ? settings->bindphone : std::string(); };
    if (services.settings) m_services = std::make_unique<FrameServiceHost>(std::move(hosting));

    RegisterPages(services);

    ClassNameRouter::Options r;
    r.frame = m_frame.get();
    r.screens = &m_screens;
    r.locator = services.locator;
    r.settings = services.settings;
    r.brokerID = services.brokerID;
    r.netState = services.netState;
    m_router = std::make_unique<ClassNameRouter>(std::move(r));

    ui::ViewController::SetRootViewController(host, m_frame);
    m_frame->GotoMainView();
}

void ClientFrame::RegisterPages(const Services& services) {
    // The pages the shell builds itself; a subsystem that registered its
    // own under the same name before keeps it.
    auto add = [this](const char* key, ScreenRegistry::Factory factory) {
        if (!m_screens.IsRegistered(key)) m_screens.Register(key, std::move(factory));
    };
    ZavServiceLocator* locator = services.locator;
    FrameConfigInfo* layout = services.layout;
    ControllerCustomSetting* settings = services.settings;
    std::weak_ptr<MainFrame> frame = m_frame;
    add("ZavFrameViewController",
        [this, locator, layout, settings, frame, mainTradeHostType = services.mainTradeHostType,
         activateTradeAccount = services.activateTradeAccount,
         setTradeFrameDelegate = services.setTradeFrameDelegate](
            const ScreenRequest& request) -> ui::ViewControllerPtr {
            if (!request.item) return nullptr;
            ZavFrameViewController::Options o;
            o.services.locator = locator;
            o.services.layout = layout;
            o.services.goToAccountCenter = [frame] {
                if (auto live = frame.lock()) live->showLeftViewController(true);
            };
            o.screens = &m_screens;
            o.settings = settings;
            // The self-selected sync and the trade hand-over of every page
            // frame go to the client's one host.
            if (FrameServiceHost* host = m_services.get()) {
                o.routing.startZxgSync = [host] { host->StartZxgSync(); };
                o.routing.tradeLoginCheck = [host](int hostType) {
                    return !host->GotoTradeLogin(hostType);
                };
            }
            // Addresses leave the client through the platform's opener.
            o.routing.openUrl = [](const std::string& url) { ui::OpenURL(url); };
            o.routing.mainTradeHostType = mainTradeHostType;
            o.activateTradeAccount = activateTradeAccount;
            auto page = std::make_shared<ZavFrameViewController>(std::move(o), request.item);
            // The frame of the trade kinds is the one the trade core returns
            // to its root when the main account changes.
            if (request.item->itemID == "Trade" && setTradeFrameDelegate) {
                std::weak_ptr<ZavFrameViewController> weak = page;
                setTradeFrameDelegate([weak] {
                    auto live = weak.lock();
                    ui::NavigationController* nav = live ? live->navigationController() : nullptr;
                    const bool above = nav != nullptr && nav->viewControllers().size() > 1;
                    if (live) live->popToRootViewController();
                    return above;
                });
            }
            return page;
        });
    if (!locator) return;
    FrameConfigInfo& fci = layout ? *layout : FrameConfigInfo::sharedInstance();
    add("ZavFindMainPageViewController", [locator, &fci](const ScreenRequest&) {
        return ZavFindMainPageViewController::Create(*locator, fci);
    });
    add("ZavViewLayoutController",
        [locator, &fci](const ScreenRequest& request) -> ui::ViewControllerPtr {
            if (!request.item) return nullptr;
            auto grid = std::make_shared<ZavViewLayoutController>(*locator, fci, request.item);
            // A tool item opens as a tab strip with the tab to show first;
            // the strip's requests go to the grid's router.
            grid->makeTabPage = [locator, &fci](const ZavItemPtr& tool,
                                                const std::string& initialTitle,
                                                const PushVCHandler& router) {
                auto strip =
                    std::make_shared<ZavTabViewController>(*locator, tool, initialTitle, &fci);
                strip->setVcdelegate(router);
                return std::shared_ptr<ui::ViewController>(strip);
            };
            return grid;
        });
    // The settings page of a "ViewLayout" frame item, and the one the
    // drawer's settings entry pushes; its rows open screens through the
    // class-name router.
    add("SettingViewController",
        [this, locator, layout, frame](const ScreenRequest& request) -> ui::ViewControllerPtr {
            if (!request.item) return nullptr;
            SettingViewController::Hooks hooks;
            hooks.openByKey = [this](const std::string& key) {
                if (m_router) m_router->pushViewControllerWithStringWithoutPop(key);
            };
            hooks.screens = &m_screens;
            hooks.cacheFolder = core::CachesPath("home/tmp");
            hooks.webAppRoot = core::CachesPath("home/webApp/app");
            // A desktop application has no icon badge: the count is logged.
            hooks.setIconBadge = [](int64_t count) {
                platform::SystemLogf("application badge %lld", static_cast<long long>(count));
            };
            FrameServices services{locator, layout, [frame] {
                                       if (auto live = frame.lock())
                                           live->showLeftViewController(true);
                                   }};
            auto page = std::make_shared<SettingViewController>(std::move(services), request.item,
                                                                std::move(hooks));
            page->bFromLeftView = request.params["bFromLeftView"].BoolValue();
            return page;
        });
    add("ZavTabViewController",
        [locator, &fci](const ScreenRequest& request) -> ui::ViewControllerPtr {
            if (!request.item) return nullptr;
            auto strip = std::make_shared<ZavTabViewController>(*locator, request.item, &fci);
            // The pages of the strip send their requests on to the frame
            // page that holds it.
            strip->setVcdelegate(request.vcdelegate);
            return strip;
        });
    SetTabPageMakers(services);
}

void ClientFrame::SetTabPageMakers(const Services& services) {
    // The columns of the tab pages come from this table as the frame pages'
    // own pages do; makers set before (a test's) are kept.
    TabPageMakers& makers = TabPages();
    ControllerCustomSetting* settings = services.settings;
    if (!makers.makeZxg) {
        makers.makeZxg = [this, settings]() -> ui::ViewControllerPtr {
            ScreenRequest request;
            request.key = "EZavZXGController";
            request.params = {{"hideXGButton", true},
                              {"hideZSView", false},
                              {"show4Col", true},
                              {"showSyncView", settings && settings->haveSyncZXG != 0},
                              {"syncTime", settings ? settings->zxgSyncTime : std::string()}};
            return m_screens.Make(request);
        };
        // The list lays itself out in the column it is given.
        makers.configureZxg = [](ui::ViewController& zxg, ui::Rect) {
            if (auto* page = dynamic_cast<TabSubPage*>(&zxg)) page->UpdateScheme();
        };
        m_ownsZxgMaker = true;
    }
    if (!makers.find) {
        makers.find = [this] {
            ScreenRequest request;
            request.key = "ZavFindMainPageViewController";
            return m_screens.Make(request);
        };
        m_ownsFindMaker = true;
    }
    if (!makers.newsList) {
        makers.newsList = [this](const std::string& url, int pageType, double menuTitleHeight) {
            ScreenRequest request;
            request.key = "ZavZXListViewController";
            request.params = {{"url", url},
                              {"pageType", pageType},
                              {"menuTitleHeight", menuTitleHeight},
                              {"hideTabBar", false}};
            return m_screens.Make(request);
        };
        m_ownsNewsMaker = true;
    }
}

void ClientFrame::ResetTabPageMakers() {
    // The makers reach this frame's table, and the shared list page its
    // services: neither outlives the frame.
    TabPageMakers& makers = TabPages();
    makers.zxgvc.reset();
    if (m_ownsZxgMaker) {
        makers.makeZxg = nullptr;
        makers.configureZxg = nullptr;
    }
    if (m_ownsFindMaker) makers.find = nullptr;
    if (m_ownsNewsMaker) makers.newsList = nullptr;
    m_ownsZxgMaker = m_ownsFindMaker = m_ownsNewsMaker = false;
}

void ClientFrame::PresentNotice(const std::string& title, const std::string& content,
                                std::function<void()> onQuit,
                                std::function<void(bool)> onNotNotify) {
    if (m_noticeShown || !m_host) return;
    ui::ViewController* root = ui::ViewController::RootViewControllerOf(*m_host);
    if (!m_frame && !root) return;
    if (auto* old = dynamic_cast<ZavTGModalViewController*>(m_notice.get()))
        old->delegate = nullptr;
    auto modal = std::make_shared<ZavTGModalViewController>(content);
    modal->setTitle(title);
    m_noticeReceiver = std::make_unique<NoticeReceiver>(std::move(onQuit), std::move(onNotNotify));
    modal->delegate = m_noticeReceiver.get();
    m_notice = modal;
    m_noticeShown = true;
    if (m_frame)
        m_frame->ZavPresentPopupViewController(modal, kNoticeAnimation);
    else
        root->presentPopupViewController(modal, kNoticeAnimation);
}

void ClientFrame::DismissNotice() {
    if (!m_noticeShown) return;
    m_noticeShown = false;
    // The pop-up and its receiver are kept until the next notice: the
    // button whose press dismisses it is still in its call.
    ui::ViewController* root = m_host ? ui::ViewController::RootViewControllerOf(*m_host) : nullptr;
    if (m_frame && m_frame->popupViewController() == m_notice.get())
        m_frame->ZavDismissPopupViewControllerWithanimationType(kNoticeAnimation);
    else if (root && root->popupViewController() == m_notice.get())
        root->dismissPopupViewControllerWithAnimationType(kNoticeAnimation);
}

void ClientFrame::CloseDrawer() {
    if (m_frame) m_frame->showLeftViewController(false);
}

}  // namespace shell
