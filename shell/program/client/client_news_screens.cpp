#include "client_news_screens.h"

#include <memory>
#include <string>

#include "alert_screens.h"
#include "article_share.h"
#include "client_account_screens.h"
#include "client_frame.h"
#include "device/main_screen.h"
#include "client_screens.h"
#include "ezav_web_gg_detail_controller.h"
#include "runloop/run_loop.h"
#include "ui/navigation_controller.h"
#include "ui/root_host.h"
#include "ui/web/web_view.h"
#include "zav_web_url_alertview.h"
#include "zav_zx_list_view_controller.h"
#include "zav_zx_main_page_view_controller.h"
#include "main_frame.h"
#include "message_detail_screens.h"
#include "message_screens.h"
#include "news_screens.h"
#include "pack_paths.h"
#include "registry_web_account.h"
#include "stock_page_web_views.h"
#include "trade_account_registry.h"
#include "ui_layout_model.h"
#include "social_platform.h"
#include "zav_service_locator.h"
#include "zav_zx_detail_view_controller.h"

namespace client {

void RegisterNewsScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator) {
    trade::TradeAccountRegistry& registry = trade::TradeAccountRegistry::Shared();
    // The news pages trade on the registry's active account of a host type.
    static trade::RegistryWebAccounts webAccounts(registry);
    shell::ClientFrame* owner = &frame;
    messages::NewsScreensOptions options;
    options.webAppFolder = core::CachesPath("home/webApp/app");
    options.tabFile = core::CachesPath("home/webApp/app/mainhtml/zxinfo/zxinfo.xml");
    const std::string webApp = options.webAppFolder;
    options.environment = [owner, &registry, webApp] {
        messages::NewsWebEnvironment env;
        env.webAppFolder = webApp;
        env.tradeAccounts = &webAccounts;
        env.brokerId = [&registry]() -> uint64_t {
            const trade::ClientInfoRef main = registry.GetMainClientInfo();
            return main ? main->qsid : 0;
        };
        env.loggedInAccounts = [&registry] {
            std::vector<messages::PageTradeAccount> out;
            for (const trade::ClientInfoRef& a : registry.GetAllClientInfo()) {
                if (!a) continue;
                messages::PageTradeAccount page;
                page.customer = a->khh.account;
                page.name = a->khh.accountname;
                page.fundAccounts.push_back(a->mainzjzh.account);
                for (const auto& sub : a->subzjzh)
                    if (sub) page.fundAccounts.push_back(sub->account);
                page.hostType = a->inputsave.hostType;
                page.sessionId = a->sessionid;
                out.push_back(std::move(page));
            }
            return out;
        };
        env.openItem = [owner](const std::string& id) {
            messages::NewsWebEnvironment::OpenItem item;
            shell::MainFrame* main = owner->frame();
            shell::FrameConfigInfo* layout = main ? main->layout() : nullptr;
            if (shell::ZavItemPtr found = layout ? layout->GetOpenItem(id) : nullptr)
                item = {found->type, found->runTag, found->title};
            return item;
        };
        env.selectTab = [owner](const std::string& id) {
            if (shell::MainFrame* main = owner->frame()) main->selectTab(id);
        };
        return env;
    };
    options.appDelegate = &locator;
    options.articleMenus = [owner] {
        messages::ArticleMenus menus;
        shell::MainFrame* main = owner->frame();
        if (shell::FrameConfigInfo* layout = main ? main->layout() : nullptr) {
            for (const shell::ZavItemPtr& item : layout->zxMoreTool)
                menus.zxMore.push_back(item->itemID);
            for (const shell::ZavItemPtr& item : layout->twMoreTool)
                menus.twMore.push_back(item->itemID);
        }
        return menus;
    };
    options.barRecord = [owner](const std::string& itemID) {
        std::optional<shell::FrameControllerInfo> record;
        shell::MainFrame* main = owner->frame();
        if (shell::FrameConfigInfo* layout = main ? main->layout() : nullptr) {
            auto it = layout->fciDict.find(itemID);
            if (it != layout->fciDict.end()) record = it->second;
        }
        return record;
    };
    // The account centre is the frame's drawer.
    options.openAccountCenter = [owner] {
        if (shell::MainFrame* main = owner->frame()) main->showLeftViewController(true);
    };
    // The stock page's information sections show their pages in news web
    // views with the same environment.
    messages::InstallStockPageWebViews(locator, options.environment);
    messages::RegisterNewsScreens(frame.screens(), locator, std::move(options));
    messages::RegisterAlertScreens(frame.screens(), locator);
    messages::RegisterMessageScreens(frame.screens(), locator);
    messages::RegisterMessageDetailScreens(frame.screens(), locator, [owner] {
        std::vector<std::string> items;
        shell::MainFrame* main = owner->frame();
        if (shell::FrameConfigInfo* layout = main ? main->layout() : nullptr)
            for (const shell::ZavItemPtr& item : layout->xxMoreTool) items.push_back(item->itemID);
        return items;
    });
    // The account screens show their disclaimer in the web page alert.
    SetAccountWebAlert([](const std::string& title, const std::string& page,
                          const std::string& cancelTitle, const std::string& okTitle) {
        const platform::MainScreen screen = platform::GetMainScreen();
        auto alert = std::make_shared<messages::ZavWebURLAlertview>(
            title, page, cancelTitle, okTitle, ui::Size{screen.width, screen.height});
        alert->show();
    });
}

void OpenNewsTab(shell::ClientFrame& frame, const std::string& tabName) {
    shell::MainFrame* main = frame.frame();
    if (std::shared_ptr<ui::NavigationController> nav =
            main ? main->GetCurTabController() : nullptr)
        messages::OpenNewsTab(frame.screens(), *nav, tabName);
}

namespace {

class ShareRecording : public shell::NoSocialPlatform {
public:
    explicit ShareRecording(shell::ZavServiceLocator& locator) : m_locator(locator) {}
    bool SendWeChat(const shell::SocialShare& share) override {
        return Record(share.scene == 1 ? messages::kShareWeChatMoments : messages::kShareWeChat,
                      share);
    }
    bool SendQQ(const shell::SocialShare& share) override {
        return Record(messages::kShareQQ, share);
    }
    bool SendWeibo(const shell::SocialShare& share, const std::string&) override {
        return Record(messages::kShareWeibo, share);
    }

private:
    bool Record(const char* target, const shell::SocialShare& share) {
        platform::ShareIntent intent;
        intent.target = target;
        if (share.hasTitle) intent.title = share.title;
        if (share.hasDescription) intent.description = share.description;
        intent.url = share.url;
        intent.text = share.text;
        intent.image = share.image;
        messages::RecordShare(m_locator, intent);
        return true;
    }

    shell::ZavServiceLocator& m_locator;
};

}  // namespace

shell::SocialPlatform& RecordedShareKits(shell::ZavServiceLocator& locator) {
    static std::unique_ptr<ShareRecording> kits;
    kits = std::make_unique<ShareRecording>(locator);
    return *kits;
}

}  // namespace client
