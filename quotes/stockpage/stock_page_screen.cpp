#include "stock_page_screen.h"

#include "full_tick_screen.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {
constexpr int64_t kRefreshMillis = 5000;
}  // namespace

ZavNewGGViewController::ZavNewGGViewController(core::ZAVCoreSDKDelegate& locator,
                                               platform::Dictionary security)
    : m_locator(locator), m_security(std::move(security)) {
    const std::string name = m_security["ZQNAME"].StringValue();
    setTitle(name.empty() ? m_security["ZQCODE"].StringValue() : name);
}

ZavNewGGViewController::~ZavNewGGViewController() { StopTimer(); }

void ZavNewGGViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const std::string name = m_security["ZQNAME"].StringValue();
    m_page = std::make_shared<EZavGgMainView>(
        view()->bounds(), m_security["ZQCODE"].StringValue(),
        name.empty() ? std::nullopt : std::optional<std::string>(name),
        int32_t(m_security["ZQSETCODE"].IntValue()), int32_t(m_security["TARGET"].IntValue()),
        m_locator);
    // The page's cache notices are named by the page's own identity.
    m_page->m_pageid = uint64_t(reinterpret_cast<uintptr_t>(this));
    view()->addSubview(m_page);
    // A route may ask for the ten-level (level-2) layout of the panel.
    if (m_security["LEVEL2"].BoolValue()) m_page->SetLevel2(true);
    m_page->vcdelegate = [this](const platform::Dictionary& message) {
        if (message["MSGTYPE"].StringValue() != kFullTickRouteKey) return;
        auto ticks = MakeFullTickScreen(m_locator, message["PARAM0"]);
        if (ticks && navigationController())
            navigationController()->pushViewController(ticks, true);
    };
}

void ZavNewGGViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (!m_page) return;
    m_page->setFrame(view()->bounds());
    m_page->_FlushHQ();
    if (m_Timer) return;
    m_Timer =
        platform::RunLoop::Main().ScheduleTimer(kRefreshMillis, true, [this](platform::Timer&) {
            if (m_page) m_page->_FlushHQ();
        });
}

void ZavNewGGViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    StopTimer();
}

void ZavNewGGViewController::StopTimer() {
    if (m_Timer) m_Timer->Invalidate();
    m_Timer.reset();
}

std::shared_ptr<ZavNewGGViewController> MakeStockPage(core::ZAVCoreSDKDelegate& locator,
                                                      const platform::Value& securities) {
    if (!securities.IsArray()) return nullptr;
    for (const platform::Value& v : securities.Elements())
        if (v.IsDictionary() && !v.Dict()["ZQCODE"].StringValue().empty())
            return std::make_shared<ZavNewGGViewController>(locator, v.Dict());
    return nullptr;
}

void RegisterStockPageScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    screens.Register(kStockPageScreenKey, [&locator](const shell::ScreenRequest& request) {
        return std::shared_ptr<ui::ViewController>(
            MakeStockPage(locator, request.params["ShowGG"]));
    });
    screens.Register(kStockPageRouteKey, [&locator](const shell::ScreenRequest& request) {
        return std::shared_ptr<ui::ViewController>(
            MakeStockPage(locator, request.params["PARAM0"]));
    });
}

}  // namespace quotes
