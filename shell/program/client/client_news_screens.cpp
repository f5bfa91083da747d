#include "client_news_screens.h"

#include "client_frame.h"
#include "client_screens.h"
#include "ezav_web_gg_detail_controller.h"
#include "runloop/run_loop.h"
#include "ui/root_host.h"
#include "ui/web/web_view.h"
#include "zav_web_url_alertview.h"
#include "zav_zx_list_view_controller.h"
#include "zav_zx_main_page_view_controller.h"
#include "main_frame.h"
#include "news_screens.h"
#include "pack_paths.h"
#include "registry_web_account.h"
#include "trade_account_registry.h"
#include "ui_layout_model.h"
#include "zav_service_locator.h"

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
    messages::RegisterNewsScreens(frame.screens(), locator, std::move(options));
}

}  // namespace client

namespace client {
namespace {

// Waits until the engine has loaded the page and done says its content
// shows (the news pages set their title once their answer is in), then
// takes its picture.
void SettleWeb(ui::WebView& web, const std::function<bool()>& done) {
    // The session bridge's answers come on the main run loop: run it too.
    ui::WebView::ProcessEventsUntil(
        [&] {
            platform::RunLoop::Main().RunDue();
            return !web.isLoading() && done();
        },
        10000);
    ui::WebView::ProcessEventsUntil([] { return false; }, 800);
    web.RefreshSnapshot();
}

std::string NewsPage(const std::string& relative) {
    return core::CachesPath("home/webApp/app/mainhtml/" + relative);
}

}  // namespace

std::vector<ShotRoute> NewsShotRoutes() {
    std::vector<ShotRoute> routes;
    routes.push_back(
        {"60-news", messages::kNewsMainScreenKey, {}, true, [](ui::ViewController& screen) {
             screen.view()->layoutIfNeeded();
             auto* news = dynamic_cast<messages::ZavZXMainPageViewController*>(&screen);
             ui::ViewController* first = news ? news->selectedViewConTroller() : nullptr;
             auto* list = dynamic_cast<messages::ZavZXListViewController*>(first);
             if (!list || !list->webView()) return;
             ui::WebView& web = list->webView()->webView();
             SettleWeb(web, [&web] { return !web.title().empty() && web.title() != "资讯"; });
         }});
    routes.push_back(
        {"61-news-article",
         messages::kNewsListScreenKey,
         {{"message", platform::Dictionary{{"MSGTYPE", "ZavOpenWebViewController"},
                                           {"PARAM0", "资讯"},
                                           {"PARAM1", NewsPage("zxinfo/article.html?id=yw-1")}}}},
         true,
         [](ui::ViewController& screen) {
             screen.view();
             auto* page = dynamic_cast<messages::ZavZXListViewController*>(&screen);
             if (!page || !page->webView()) return;
             ui::WebView& web = page->webView()->webView();
             SettleWeb(web, [&web] { return !web.title().empty() && web.title() != "资讯"; });
         }});
    routes.push_back({"62-web-stock-detail",
                      messages::kWebStockDetailScreenKey,
                      {{"PARAM0", "600001"},
                       {"PARAM1", "1"},
                       {"PARAM2", "公司资料"},
                       {"PARAM3", NewsPage("f10/f10.html?color=white")}},
                      true,
                      [](ui::ViewController& screen) {
                          screen.view();
                          auto* page = dynamic_cast<messages::EZavWebGGDetailController*>(&screen);
                          if (!page || !page->webView()) return;
                          ui::WebView& web = *page->webView();
                          // The block is asked for a second after the page asks; the page
                          // names itself once it shows.
                          SettleWeb(web, [&web] { return web.title() == "行业信息"; });
                      }});
    // The disclaimer in the web page alert, over the news screen.
    static std::shared_ptr<messages::ZavWebURLAlertview> alert;
    routes.push_back({"63-web-page-alert",
                      messages::kNewsMainScreenKey,
                      {},
                      true,
                      [](ui::ViewController& screen) {
                          screen.view();
                          alert = std::make_shared<messages::ZavWebURLAlertview>(
                              "免责条款", NewsPage("mianze/mianze.html"), "我知道了", "取消",
                              ui::UprightScreenSize(screen.view()));
                          if (!alert->show()) return;
                          SettleWeb(*alert->webView(), [] { return true; });
                      },
                      nullptr,
                      [](ui::ViewController&) {
                          if (alert) alert->dismiss();
                          alert.reset();
                      }});
    return routes;
}

}  // namespace client
