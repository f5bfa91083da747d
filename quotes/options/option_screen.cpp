#include "option_screen.h"

#include "custom_setting.h"
#include "device/main_screen.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "option_underlying_price.h"
#include "object/object.h"
#include "ui/navigation_controller.h"

namespace quotes {

namespace {

// The entry the screen keeps in the registry while it is shown.
class OptionRegisteredPage : public platform::Object {
public:
    explicit OptionRegisteredPage(ZavQqViewController* page) : page(page) {}
    ZavQqViewController* page;
};

int32_t OptionIntParam(const platform::Value& v) { return v.IntValue(); }

}  // namespace

ZavQqViewController::ZavQqViewController(core::ZAVCoreSDKDelegate& locator, const std::string& code,
                                         int32_t setcode, int32_t date)
    : m_zqdm(code), m_SDKDelegate(locator), m_nsetcode(setcode), m_ndate(date) {}

ZavQqViewController::~ZavQqViewController() { StopTimer(); }

void ZavQqViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const double width = platform::GetMainScreen().width;
    m_view = std::make_shared<ZavQqView>(ui::Rect{0, 0, width, view()->frame().height()},
                                         m_SDKDelegate, m_zqdm, m_nsetcode, m_ndate,
                                         UnderlyingPriceSource(m_SDKDelegate));
    m_view->vcdelegate = vcdelegate;
    const auto colours = m_SDKDelegate.GetColorInfo();
    view()->setBackgroundColor(
        shell::TableColor(colours ? colours->table_BackColor() : std::nullopt, ui::Color::White()));
    view()->addSubview(m_view);
    StartTimer();
}

void ZavQqViewController::StartTimer() {
    const auto settings = m_SDKDelegate.GetCustomSetting();
    const int64_t seconds =
        settings && settings->nHQReflushTime > 0 ? int64_t(settings->nHQReflushTime) : 5;
    m_timer = platform::RunLoop::Main().ScheduleTimer(seconds * 1000, true,
                                                      [this](platform::Timer&) { GetQqHy(); });
}

void ZavQqViewController::StopTimer() {
    if (m_timer) m_timer->Invalidate();
    m_timer.reset();
}

std::string ZavQqViewController::RegistryKey() const {
    return "ZavQqView_" + std::to_string(m_nlockindex);
}

void ZavQqViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false);
    if (!m_bFirstAppear && !m_timer) StartTimer();
    const platform::Value l2 = m_SDKDelegate.CenterobjectForKey("ZavL2HqProtocol");
    if (auto* source = dynamic_cast<OptionLockIndexSource*>(l2.ObjectRef().get()))
        m_nlockindex = source->GetLockIndex();
    m_SDKDelegate.CenterSetObject(platform::Value(std::make_shared<OptionRegisteredPage>(this)),
                                  RegistryKey());
    if (m_view) {
        m_view->m_nlockindex = m_nlockindex;
        m_view->m_brefflag = false;
    }
    GetQqHy();
}

void ZavQqViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    if (m_timer) {
        StopTimer();
        m_bFirstAppear = false;
    }
    m_SDKDelegate.CenterRemoveObjectForKey(RegistryKey());
}

// The board is made with the view's height when the view loads, before a
// navigation controller has laid the view out under its bar; from then on
// it follows the view's height, so that its last rows can be scrolled into
// view instead of lying below the screen's edge.
void ZavQqViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    if (!m_view) return;
    const ui::Rect f = m_view->frame();
    const double height = view()->bounds().height();
    if (f.height() != height) m_view->setFrame({f.x(), f.y(), f.width(), height});
}

void ZavQqViewController::GetQqHy() {
    if (m_view) m_view->GetQqHy();
}

void ZavQqViewController::SetQqInfo(const std::string& code, int32_t setcode, int32_t date) {
    if (m_view) m_view->SetQqInfo(code, setcode, date);
}

void ZavQqViewController::SetQqJyFlag(bool flag) {
    if (m_view) m_view->SetQqJyFlag(flag);
}

void ZavQqViewController::setFrames(const ui::Rect& frame) {
    view()->setFrame(frame);
    if (m_view) m_view->setFrame({0, 0, frame.width(), frame.height()});
}

void ZavQqViewController::setVcdelegatex(ZavQqView::Router router) {
    vcdelegate = std::move(router);
    if (m_view) m_view->vcdelegate = vcdelegate;
}

ZavQQTViewController::ZavQQTViewController(core::ZAVCoreSDKDelegate& locator,
                                           const std::string& title, const std::string& code,
                                           int32_t setcode, int32_t date)
    : ZavQqViewController(locator, code, setcode, date) {
    setTitle(title);
    setVcdelegate([this](const platform::Dictionary& message) { OnPushVC(message); });
}

void ZavQQTViewController::viewDidLoad() {
    ZavQqViewController::viewDidLoad();
    shell::navitem::setNewTitle(navigationItem(), shell::DisplayText(title()));
    shell::navitem::setSkinBackButton(navigationItem(), m_SDKDelegate, [this] { buttonBack(); });
}

void ZavQQTViewController::buttonBack() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void RegisterOptionScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    // The frame's router names the settings ("title", "code", "market",
    // "date"); a route that hands the message on gives them as "PARAM0" to
    // "PARAM3".
    auto make = [&locator](const shell::ScreenRequest& request) {
        const platform::Dictionary& p = request.params;
        auto param = [&p](const char* name, const char* message) -> const platform::Value& {
            const platform::Value* named = p.Find(name);
            return named ? *named : p[message];
        };
        return std::shared_ptr<ui::ViewController>(std::make_shared<ZavQQTViewController>(
            locator, param("title", "PARAM0").StringValue(), param("code", "PARAM1").StringValue(),
            OptionIntParam(param("market", "PARAM2")), OptionIntParam(param("date", "PARAM3"))));
    };
    screens.Register(kOptionBoardKey, make);
    screens.Register(kOptionBoardRoute, make);
}

}  // namespace quotes
