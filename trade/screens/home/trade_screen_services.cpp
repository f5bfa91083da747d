#include "trade_screen_services.h"

#include "frame_theme.h"
#include "ui/navigation_controller.h"
#include "nav_bar_kit.h"
#include "screen_registry.h"
#include "trade_account_registry.h"
#include "trade_web_page_screen.h"
#include "ui/label.h"

namespace trade {
namespace {

size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::shared_ptr<ui::Label> BarTitleLine(const ui::Rect& frame, const std::string& text, double size) {
    auto label = ui::MakeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::SystemFont(size));
    // The top bar's text colour: white on the dark skins' bars, readable
    // on the white skin's light bar, where white would vanish.
    label->setTextColor(shell::SchemeColor("TOPBAR", "TxtColor"));
    label->setBackgroundColor(ui::Color::Clear());
    label->setTextAlignment(ui::TextAlignment::kCenter);
    return label;
}

}  // namespace

ui::ViewControllerPtr MakeTradeWebPage(const TradeScreenServices& services,
                                       const std::string& pagePath, const std::string& title,
                                       uint32_t hostType, TradeWebViewDelegate* delegate,
                                       bool pushed) {
    if (services.screens == nullptr) return nullptr;
    shell::ScreenRequest request;
    request.key = kTradeWebPageScreenKey;
    request.params = {
        {"url", pagePath}, {"title", title}, {"hostType", int64_t(hostType)}, {"pushed", pushed}};
    ui::ViewControllerPtr page = services.screens->Make(request);
    if (auto* web = dynamic_cast<TradeWebPageScreen*>(page.get())) {
        web->setHostType(hostType);
        web->setMenuDelegate(delegate);
    }
    if (page) page->setTitle(title);
    return page;
}

ui::ViewControllerPtr MakeBuySellContainer(const TradeScreenServices& services,
                                           const BuySellRequest& request) {
    if (services.screens == nullptr) return nullptr;
    shell::ScreenRequest made;
    made.key = kBuySellContainerKey;
    made.params = {{"hostType", int64_t(request.hostType)},
                   {"buysellflag", int64_t(request.buysellflag)}};
    if (!request.title.empty()) made.params.Set("title", request.title);
    if (request.stockType) made.params.Set("stockType", int64_t(*request.stockType));
    if (!request.zqcode.empty()) made.params.Set("zqcode", request.zqcode);
    return services.screens->Make(made);
}

std::string ActiveAccountLine(const TradeAccountRegistry* registry, uint32_t hostType) {
    if (registry == nullptr) return {};
    ClientInfoRef account = registry->GetActiveClientInfo(int32_t(hostType));
    if (!account) return {};
    return account->khh.account + "(" + account->mainzjzh.account + ")";
}

void SetTradeTitleView(ui::ViewController& screen, core::ZAVCoreSDKDelegate* locator,
                       const std::string& title, const std::string& accountLine, bool fitTitle) {
    auto titleView = ui::MakeView<ui::View>(ui::Rect(0, 0, 120, 40));
    titleView->setBackgroundColor(ui::Color::Clear());
    double size = 16;
    if (fitTitle) {
        const size_t length = CharacterCount(title);
        size = length >= 8 ? 10 : length == 7 ? 14 : 16;
    }
    titleView->addSubview(BarTitleLine(ui::Rect(0, 0, 120, 20), shell::DisplayText(title), size));
    titleView->addSubview(BarTitleLine(ui::Rect(0, 20, 120, 20), accountLine, 10));
    screen.navigationItem().titleView = titleView;
    if (locator == nullptr) return;
    std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
    shell::navitem::setSkinBackButton(screen.navigationItem(), *locator, [weak] {
        auto self = weak.lock();
        if (self && self->navigationController() != nullptr)
            self->navigationController()->popViewControllerAnimated(true);
    });
}

}  // namespace trade
