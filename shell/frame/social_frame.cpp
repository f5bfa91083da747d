#include "social_frame.h"

#include "client_frame.h"
#include "ui/navigation_controller.h"

namespace shell::socialframe {
namespace {

struct AccountScreen {
    const char* key;
    TopPage page;
};
constexpr AccountScreen kAccountScreens[] = {
    {"ZavMessageLoginViewController", TopPage::kMessageLogin},
    {"ZavMessageSignInViewController", TopPage::kMessageSignIn},
    {"ZavQuickRegisterViewController", TopPage::kQuickRegister},
    {"ZavBaseSignInViewController", TopPage::kBaseSignIn},
    {"ZavMoreBindViewController", TopPage::kMoreBind},
};

std::shared_ptr<ui::NavigationController> SelectedTab(const ClientFrame& client) {
    MainFrame* frame = client.frame();
    return frame ? frame->GetCurTabController() : nullptr;
}

// The navigation the user sees (the search's while it is up).
std::shared_ptr<ui::NavigationController> FrontNavigation(const ClientFrame& client) {
    MainFrame* frame = client.frame();
    return frame ? frame->FrontNavigation() : nullptr;
}

ui::ViewController* TopScreen(const ClientFrame& client) {
    std::shared_ptr<ui::NavigationController> nav = FrontNavigation(client);
    return nav ? nav->topViewController() : nullptr;
}

const ScreenRequest* TopRequest(const ClientFrame& client) {
    return client.screens().RequestOf(TopScreen(client));
}

}  // namespace

TopPage TopPageOf(const ClientFrame& client) {
    if (!TopScreen(client)) return TopPage::kNone;
    const ScreenRequest* request = TopRequest(client);
    if (request)
        for (const AccountScreen& screen : kAccountScreens)
            if (request->key == screen.key) return screen.page;
    return TopPage::kOther;
}

bool TopPageFromTrade(const ClientFrame& client) {
    const ScreenRequest* request = TopRequest(client);
    if (!request) return false;
    return request->params["bFromTrade"].BoolValue() ||
           request->params["bRegisterFromTrade"].BoolValue();
}

void PopSelectedTabToRoot(ClientFrame& client) {
    if (auto nav = SelectedTab(client)) nav->popToRootViewControllerAnimated(true);
}

void PushBindOption(ClientFrame& client, SocialKind kind) {
    std::shared_ptr<ui::NavigationController> nav = SelectedTab(client);
    if (!nav) return;
    ScreenRequest request;
    request.key = "ZavBindOptionViewController";
    request.params.Set("isWeiBo", kind == SocialKind::kWeibo);
    request.params.Set("isQQ", kind == SocialKind::kQQ);
    request.params.Set("isWx", kind == SocialKind::kWeChat);
    std::shared_ptr<ui::ViewController> page = client.screens().Make(request);
    if (!page) return;
    page->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(std::move(page), true);
}

void TellTopPage(ClientFrame& client, const std::string& operation) {
    if (auto* screen = dynamic_cast<NamedOperations*>(TopScreen(client)))
        screen->Perform(operation);
}

void ShowTopNavigationBar(ClientFrame& client) {
    if (auto nav = FrontNavigation(client)) nav->setNavigationBarHidden(false);
}

}  // namespace shell::socialframe
