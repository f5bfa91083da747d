// The web page alert.
#include "zav_web_url_alertview.h"

#include "frame_theme.h"
#include "news_bridge_url.h"
#include "page_address.h"
#include "runloop/run_loop.h"
#include "zav_util.h"

namespace messages {

namespace {
constexpr double kTitleHeight = 50;
constexpr double kButtonHeight = 50;
}  // namespace

ZavWebURLAlertview::ZavWebURLAlertview(const std::string& title, const std::string& url,
                                       const std::string& cancelButtonTitle,
                                       const std::string& okButtonTitle, ui::Size screen)
    : ui::ModalBackdrop(0.4), m_screen(screen) {
    setFrame(ui::Rect(0, 0, screen.width, screen.height));
    const double W = screen.width * 5 / 6;
    const double H = screen.height * 4 / 7;
    m_alert = std::make_shared<ui::View>(ui::Rect(0, 0, W, H + 2 * kTitleHeight));
    m_alert->setBackgroundColor(shell::SchemeColor("MsgBox", "BackColor"));
    m_alert->setCornerRadius(17);
    m_alert->setClipsToBounds(true);
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, W, kTitleHeight));
    label->setText(title);
    label->setTextAlignment(ui::TextAlignment::kCenter);
    label->setTextColor(shell::SchemeColor("MsgBox", "TxtColor"));
    m_alert->addSubview(label);
    auto divider = std::make_shared<ui::View>(ui::Rect(0, kTitleHeight - 0.5, W, 0.5));
    divider->setBackgroundColor(shell::SchemeColor("MsgBox", "DivideColor"));
    m_alert->addSubview(divider);
    m_web = std::make_shared<ui::WebView>(ui::Rect(0, kTitleHeight, W, H));
    m_alert->addSubview(m_web);
    if (!okButtonTitle.empty()) {
        m_ok = createButtonWithFrame(ui::Rect(0, H + kTitleHeight, W / 2, kButtonHeight),
                                     okButtonTitle, 2);
        m_cancel = createButtonWithFrame(ui::Rect(W / 2, H + kTitleHeight, W / 2, kButtonHeight),
                                         cancelButtonTitle, 1);
    } else {
        m_cancel = createButtonWithFrame(ui::Rect(0, H + kTitleHeight, W, kButtonHeight),
                                         cancelButtonTitle, 1);
    }
    // The box waits above the screen until it is shown.
    m_alert->setCenter(ui::Point(screen.width / 2, -screen.height / 2));
    addSubview(m_alert);
    setTapHandler([this] { dismiss(); });
    std::string address = EscapeNewsPageUrl(url, 0);
    if (!address.empty() && address.front() == '/') address = "file://" + address;
    // The page takes the skin's style from its address, as the news pages
    // do: the colour joins its query, ahead of its fragment.
    if (!address.empty())
        address = trade::WithQueryParameter(
            address, core::ZavUtil::GetSkinScheme() != 0 ? "color=black" : "color=white");
    m_loaded = address;
    m_web->loadRequest(address);
}

ZavWebURLAlertview::~ZavWebURLAlertview() = default;

std::shared_ptr<ui::Button> ZavWebURLAlertview::createButtonWithFrame(const ui::Rect& frame,
                                                                      const std::string& title,
                                                                      int tag) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title, ui::kControlStateNormal);
    button->setTitleColor(shell::SchemeColor("Default", "BtnTxtColor"), ui::kControlStateNormal);
    button->setBorderWidth(0.5);
    button->setBorderColor(shell::SchemeColor("MsgBox", "DivideColor"));
    button->setTag(tag);
    button->addTarget([this](ui::Button& sender) { clickButton(sender); },
                      ui::kControlEventTouchUpInside);
    m_alert->addSubview(button);
    return button;
}

void ZavWebURLAlertview::layoutSubviews() { ui::ModalBackdrop::layoutSubviews(); }

bool ZavWebURLAlertview::show() {
    if (!CoverKeyHost()) return false;
    m_self = std::static_pointer_cast<ZavWebURLAlertview>(shared_from_this());
    const ui::Point middle(bounds().size.width / 2, bounds().size.height / 2);
    ui::View::animate(0.3, [this, middle] { m_alert->setCenter(middle); });
    return true;
}

void ZavWebURLAlertview::dismiss() {
    removeFromSuperview();
    // Released on the next turn: this may run inside the pop-up's own call.
    if (m_self) platform::RunLoop::Main().Post([self = std::move(m_self)] {});
}

void ZavWebURLAlertview::clickButton(ui::Button& button) {
    const int index = button.tag() - 1;
    if (auto delegate = m_delegate.lock()) delegate->didClickButtonAtIndex(index);
    dismiss();
}

}  // namespace messages
