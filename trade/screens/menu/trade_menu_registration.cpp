#include "trade_menu_registration.h"

#include "frame_theme.h"
#include "screen_registry.h"
#include "trade_home_screen.h"
#include "trade_menu_screen.h"
#include "trade_web_page_screen.h"
#include "transfer_tabs_screen.h"
#include "ui/label.h"
#include "ui_layout_model.h"

namespace trade {
namespace {

shell::ZavItemPtr FindIn(const std::vector<shell::ZavItemPtr>& items, const std::string& id) {
    for (const shell::ZavItemPtr& item : items) {
        if (!item) continue;
        if (item->itemID == id) return item;
        if (shell::ZavItemPtr found = FindIn(item->childItems, id)) return found;
    }
    return nullptr;
}

// A screen that names what it stands for until the client has the real one.
class StandInScreen : public ui::ViewController {
public:
    StandInScreen(std::string title, std::string text) : m_text(std::move(text)) {
        setTitle(std::move(title));
    }
    void viewDidLoad() override {
        ui::View& root = *view();
        root.setBackgroundColor(shell::SchemeColor("TradeList", "BackColor"));
        navigationItem().title = shell::DisplayText(title());
        auto label = ui::MakeView<ui::Label>(ui::Rect(20, 40, root.bounds().size.width - 40, 60));
        label->setNumberOfLines(0);
        label->setText(shell::DisplayText(m_text));
        label->setTextColor(shell::SchemeColor("TradeList", "TxtColor"));
        label->setTextAlignment(ui::TextAlignment::kCenter);
        root.addSubview(label);
    }

private:
    std::string m_text;
};

}  // namespace

shell::ZavItemPtr FindLayoutItem(const shell::FrameConfigInfo& layout, const std::string& itemID) {
    return FindIn(layout.frameItems, itemID);
}

void RegisterTradeMenuScreens(shell::ScreenRegistry& screens, TradeMenuScreensOptions options) {
    const shell::ScreenRegistry* table = &screens;
    auto services = [options, table]() {
        TradeScreenServices s;
        s.locator = options.locator;
        s.registry = options.registry;
        s.screens = table;
        s.layout = options.layout;
        s.gate = options.gate ? options.gate() : nullptr;
        s.factory = options.factory;
        return s;
    };
    auto layout = [options]() -> const shell::FrameConfigInfo& {
        return options.layout != nullptr ? *options.layout
                                         : shell::FrameConfigInfo::sharedInstance();
    };
    auto host = [](const shell::ScreenRequest& request) {
        const platform::Value* value = request.params.Find("hostType");
        return value != nullptr ? uint32_t(value->IntegerValue()) : 0u;
    };

    screens.Register(
        kTradeMenuScreenKey,
        [services, layout, host](const shell::ScreenRequest& r) -> ui::ViewControllerPtr {
            shell::ZavItemPtr item = r.item;
            if (!item) item = FindLayoutItem(layout(), r.params["itemID"].StringValue());
            if (!item) return nullptr;
            auto menu = std::make_shared<TradeMenuScreen>(services(), item, host(r));
            // A menu the frame makes pushes on the frame page's navigation; one
            // opened on its own pushes on its own and draws its own title.
            std::shared_ptr<ui::ViewController> root =
                std::dynamic_pointer_cast<ui::ViewController>(r.vcdelegate.lock());
            if (root) {
                menu->setTabRootVC(root);
            } else {
                menu->setTabRootVC(menu);
                menu->setIspushedVC(true);
            }
            return menu;
        });
    screens.Register(kTradeHomeScreenKey, [services, host](const shell::ScreenRequest& r) {
        auto home = std::make_shared<TradeHomeScreen>(services(), host(r),
                                                      r.params["initItemID"].StringValue());
        if (const platform::Value* type = r.params.Find("stockType"))
            home->setStockType(uint32_t(type->IntegerValue()));
        return home;
    });
    screens.Register(kTradeToolScreenKey, [services, host](const shell::ScreenRequest& r) {
        return std::make_shared<TradeToolScreen>(services(), host(r),
                                                 r.params["toolItemID"].StringValue());
    });
    screens.Register(kTransferTabsScreenKey, [services, host](const shell::ScreenRequest& r) {
        auto tabs = std::make_shared<TransferTabsScreen>(
            services(), host(r), uint32_t(r.params["DYHFlag"].IntegerValue()));
        tabs->setTitle(r.params["title"].StringValue());
        return tabs;
    });
    if (!screens.IsRegistered(kTradeWebPageScreenKey) && options.locator != nullptr) {
        screens.Register(kTradeWebPageScreenKey, [options](const shell::ScreenRequest& r) {
            auto page = std::make_shared<TradeWebPageScreen>(
                *options.locator, options.webAccounts, options.webAppRoot,
                r.params["url"].StringValue(), r.params["pushed"].BoolValue());
            page->setHostType(unsigned(r.params["hostType"].IntegerValue()));
            page->setTitle(r.params["title"].StringValue());
            return page;
        });
    }
    const std::pair<const char*, std::pair<const char*, const char*>> standIns[] = {
        {"ZavBaseSignInViewController", {"手机验证", "请先绑定手机号码后再进行交易"}},
        {"ZavQuickRegisterViewController", {"一键注册", "请先完成注册后再进行交易"}},
        {kNewsListScreenKey, {"", ""}},
    };
    for (const auto& [key, texts] : standIns) {
        if (screens.IsRegistered(key)) continue;
        const std::string title = texts.first, text = texts.second;
        const bool news = std::string(key) == kNewsListScreenKey;
        screens.Register(key, [title, text, news](const shell::ScreenRequest& r) {
            if (news)
                return std::make_shared<StandInScreen>(r.params["PARAM0"].StringValue(),
                                                       r.params["PARAM1"].StringValue());
            return std::make_shared<StandInScreen>(title, text);
        });
    }
}

}  // namespace trade
