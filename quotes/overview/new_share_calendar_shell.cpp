#include "new_share_calendar_shell.h"

#include "colour_info.h"
#include "nav_bar_kit.h"
#include "screen_registry.h"
#include "tile_style.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui_layout_model.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"
#include "zav_vc_protocol.h"

namespace quotes {
namespace {

struct CalendarTradePage {
    const char* msgType;
    const char* page;
    const char* title;
};

constexpr CalendarTradePage kCalendarTradePages[] = {
    {"XGRL_XGSG", "jyhtml/works/xgsg/xgsg.html", "新股申购"},
    {"XGRL_ZQCX", "jyhtml/works/xgsg/xgzqcx.html", "中签查询"}};

constexpr double kCalendarBarPicture = 20;

}  // namespace

bool NewShareTradePage(const std::string& msgType, const shell::FrameConfigInfo* layout,
                       std::string& page, std::string& title) {
    for (const CalendarTradePage& row : kCalendarTradePages) {
        if (msgType != row.msgType) continue;
        page = row.page;
        title = row.title;
        if (layout)
            if (const shell::ZavItemPtr item = layout->GetOpenItem(msgType))
                if (!item->preParam.empty()) page = item->preParam;
        return true;
    }
    return false;
}

ZavNewStockViewController::ZavNewStockViewController(core::ZAVCoreSDKDelegate& locator,
                                                     bool hongKong,
                                                     std::weak_ptr<shell::ZavVCProtocol> router,
                                                     const shell::FrameConfigInfo* layout)
    : EZavNewStockViewController(locator, hongKong), m_router(std::move(router)), m_layout(layout) {
    vcdelegate = this;
}

void ZavNewStockViewController::viewDidLoad() {
    EZavNewStockViewController::viewDidLoad();
    const std::string title = "新股日历";
    setTitle(core::ZavUtil::F(title).value_or(title));
    shell::navitem::setNewTitle(navigationItem(), this->title());
    auto button = ui::MakeView<ui::Button>(ui::Rect(0, 0, 40, 40));
    auto load = [this](const char* name) -> ui::ImagePtr {
        auto image = m_SDKDelegate.GetZavSkinImg2("NavBar", name);
        if (!image) return nullptr;
        ui::ImagePtr fitted = ui::ScaledImage(*image, {kCalendarBarPicture, kCalendarBarPicture},
                                              ui::Image::ScreenScale());
        return fitted ? fitted : image;
    };
    button->setImage(load("back"), ui::kControlStateNormal);
    button->setImage(load("back_p"), ui::kControlStateSelected);
    button->setBackgroundColor(OverviewColour(m_SDKDelegate.GetColorInfo().get(),
                                              core::ColourProperty::stateBar_Color,
                                              ui::Color::Clear()));
    button->addTarget(
        [this](ui::Button&) {
            if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
        },
        ui::kControlEventTouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = button;
    navigationItem().leftBarButtonItem = item;
}

void ZavNewStockViewController::OnPushVC(const platform::Dictionary& message) {
    std::string page, title;
    if (!NewShareTradePage(message["MSGTYPE"].StringValue(), m_layout, page, title)) return;
    // The frame's router opens the trade web page: it passes the user
    // through the trade-login gate with the main trade client's host type
    // first, and opens nothing while the gate holds the way.
    if (auto router = m_router.lock())
        router->OnPushVC(
            platform::Dictionary{{"MSGTYPE", "JyURL"}, {"PARAM0", page}, {"PARAM1", title}});
}

void RegisterNewShareCalendar(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    screens.Register(kNewShareCalendarKey, [&locator](const shell::ScreenRequest& request) {
        const bool hongKong = request.params["init2"].IntValue() == 1;
        auto page = std::make_shared<ZavNewStockViewController>(
            locator, hongKong, request.vcdelegate, &shell::FrameConfigInfo::sharedInstance());
        page->setHidesBottomBarWhenPushed(true);
        return page;
    });
}

}  // namespace quotes
