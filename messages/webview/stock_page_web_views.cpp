#include "stock_page_web_views.h"

#include "page_web_maker.h"

namespace messages {

namespace {

// The news web view's router and size listener for one stock page slot: it
// hands both on to the page. The web view holds it weakly; the slot's
// content keeps it.
struct SlotLink : shell::ZavVCProtocol, ZavZXBaseWebViewDelegate {
    std::function<void(const platform::Dictionary&)> route;
    std::function<void(double)> resize;
    void OnPushVC(const platform::Value& message) override {
        if (route && message.IsDictionary()) route(message.Dict());
    }
    void OnResize(ZavZXBaseWebView&, double height) override {
        if (resize) resize(height);
    }
};

}  // namespace

void InstallStockPageWebViews(core::ZAVCoreSDKDelegate& locator,
                              std::function<NewsWebEnvironment()> environment) {
    core::ZAVCoreSDKDelegate* services = &locator;
    quotes::SetPageWebMaker([services, environment](const quotes::PageWebRequest& request) {
        auto link = std::make_shared<SlotLink>();
        link->route = request.route;
        link->resize = request.resize;
        auto view = std::make_shared<ZavZXBaseWebView>(
            ui::Rect{0, 0, request.frame.size.width, request.frame.size.height}, *services,
            environment ? environment() : NewsWebEnvironment{}, std::string(), 0);
        view->setCode(request.code);
        view->setSetcode(request.setcode);
        view->setVcdelegate(link);
        view->setNotify(link.get());
        quotes::PageWebContent content;
        content.view = view;
        // The load keeps the link alive as long as the slot holds the view.
        ZavZXBaseWebView* shown = view.get();
        content.load = [shown, link](const std::string& address) { shown->loadPage(address); };
        return content;
    });
}

}  // namespace messages
