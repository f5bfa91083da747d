#include "vovururo_tabbar_view.h"

#include "device/main_screen.h"
#include "frame_theme.h"
#include "popup_support.h"
#include "ui/image.h"
#include "zav_core_sdk_delegate.h"
#include "zav_vc_protocol.h"

namespace trade {

namespace {

const char* const kItems[] = {"买入", "卖出", "撤单", "持仓"};
constexpr int kItemCount = 4;

// The message types by button: ordinary trading, then the credit menu's
// two rows (collateral, margin) for buying and selling.
const char* OrdinaryType(int tag) {
    switch (tag) {
        case VovUruroTabbarView::kBuyTag:
            return "SDPTMR";
        case VovUruroTabbarView::kSellTag:
            return "SDPTMC";
        case VovUruroTabbarView::kCancelTag:
            return "SDPTCD";
        default:
            return "SDPTCC";
    }
}

// A solid picture of one colour, as the highlighted buttons' background.
ui::ImagePtr SolidImage(ui::Size size, ui::Color colour) { return ui::Image::Solid(colour, size); }

}  // namespace

VovUruroTabbarView::VovUruroTabbarView(core::ZAVCoreSDKDelegate* delegate,
                                       platform::Dictionary dict, bool supportsCredit)
    : m_sdkdelegate(delegate), m_dict(std::move(dict)) {
    suit();
    initView(supportsCredit);
}

void VovUruroTabbarView::suit() {
    m_cellHeight = 40;
    m_cellFont = 15;
    m_viewHeight = shell::SetSize("GGBtnBar", "Height");
    m_itemFont = shell::SetFont("GGBtnBar", "Font");
    const platform::MainScreen screen = platform::GetMainScreen();
    const double longSide = screen.LongSide();
    double scale = 1;
    if (longSide < 568)
        scale = 480.0 / 568;
    else if (longSide == 667)
        scale = 667.0 / 568;
    else if (longSide == 736)
        scale = 736.0 / 568;
    else if (screen.idiom == platform::InterfaceIdiom::kPad)
        scale = 1024.0 / 568;
    m_cellHeight *= scale;
    m_cellFont *= scale;
    setFrame(ui::Rect(0, screen.height - m_viewHeight, screen.width, m_viewHeight));
    setBackgroundColor(shell::SchemeColor("GGBtnBar", "BackColor"));
}

void VovUruroTabbarView::SetSwitchImage(const char* name) {
    m_switchImage = name;
    if (!m_switch) return;
    ui::ImagePtr image =
        m_sdkdelegate ? m_sdkdelegate->GetZavSkinImg2("ZavJyPlugin_Resource", name) : nullptr;
    m_switch->setImage(image, ui::kControlStateNormal);
    // Without the skin's picture the switch says which mode is on.
    if (!image) m_switch->setTitle(m_hostType != 0 ? "信用" : "普通", ui::kControlStateNormal);
}

void VovUruroTabbarView::initView(bool supportsCredit) {
    const double width = platform::GetMainScreen().width;
    double w = width / kItemCount;
    if (supportsCredit) {
        w = width / (kItemCount + 1);
        m_switch = std::make_shared<ui::Button>(ui::Rect(w * kItemCount, 0, w, m_viewHeight));
        m_switch->setTitleColor(shell::SchemeColor("GGBtnBar", "TxtColor"),
                                ui::kControlStateNormal);
        m_switch->setTitleFont(ui::Font::SystemFont(m_itemFont));
        SetSwitchImage("Switchoff_quick");
        m_switch->addTarget([this](ui::Button&) { switchBtnClick(); },
                            ui::kControlEventTouchUpInside);
        addSubview(m_switch);
    }
    for (int i = 0; i < kItemCount; ++i) {
        auto button = std::make_shared<ui::Button>(ui::Rect(w * i, 0, w, m_viewHeight));
        button->setTitle(shell::DisplayText(kItems[i]), ui::kControlStateNormal);
        button->setTitleColor(shell::SchemeColor("GGBtnBar", "TxtColor"), ui::kControlStateNormal);
        button->setTitleColor(shell::SchemeColor("GGBtnBar", "TextColor_Sel"),
                              ui::kControlStateHighlighted);
        button->setBackgroundImage(
            SolidImage(ui::Size(w, m_viewHeight), shell::SchemeColor("GGBtnBar", "BackColor_Sel")),
            ui::kControlStateHighlighted);
        button->setTitleFont(ui::Font::SystemFont(m_itemFont));
        button->setTag(kBuyTag + i);
        button->addTarget([this](ui::Button& b) { itemBtnClick(b); },
                          ui::kControlEventTouchUpInside);
        addSubview(button);
    }
}

void VovUruroTabbarView::layoutSubviews() {
    ui::View::layoutSubviews();
    // The buttons share the bar's width evenly, the switch last.
    const ui::Rect b = bounds();
    const double w = b.width() / (kItemCount + (m_switch ? 1 : 0));
    for (int i = 0; i < kItemCount; ++i)
        if (ui::Button* button = item(kBuyTag + i)) button->setFrame({w * i, 0, w, m_viewHeight});
    if (m_switch) m_switch->setFrame({w * kItemCount, 0, w, m_viewHeight});
}

ui::Button* VovUruroTabbarView::item(int tag) const {
    for (const ui::ViewPtr& sub : subviews())
        if (sub->tag() == tag) return dynamic_cast<ui::Button*>(sub.get());
    return nullptr;
}

void VovUruroTabbarView::HidePopovers() {
    ui::View* window = quotes::KeyWindowRoot();
    if (window == nullptr) return;
    for (const ui::ViewPtr& sub : std::vector<ui::ViewPtr>(window->subviews()))
        if (auto* menu = dynamic_cast<quotes::PopoverView*>(sub.get())) menu->hide();
}

void VovUruroTabbarView::switchBtnClick() {
    HidePopovers();
    const bool credit = m_hostType == 0;
    m_hostType = credit ? 1 : 0;
    SetSwitchImage(credit ? "Switchon_quick" : "Switchoff_quick");
    if (ui::Button* buy = item(kBuyTag))
        buy->setTitle(shell::DisplayText(credit ? "融买" : "买入"), ui::kControlStateNormal);
    if (ui::Button* sell = item(kSellTag))
        sell->setTitle(shell::DisplayText(credit ? "融卖" : "卖出"), ui::kControlStateNormal);
}

void VovUruroTabbarView::itemBtnClick(ui::Button& button) {
    HidePopovers();
    m_popView = std::make_shared<quotes::PopoverView>();
    m_popView->bgColor = ui::Color::FromBytes(31, 87, 142);
    m_popView->lineColor = ui::Color::FromBytes(19, 71, 122);
    m_popView->cellHeight = m_cellHeight;
    m_popView->cellFont = m_cellFont;
    m_popView->tColor = ui::Color::White();
    const int tag = button.tag();
    if (m_hostType != 0 && (tag == kBuyTag || tag == kSellTag)) {
        const bool buy = tag == kBuyTag;
        m_popView->menuTitles = {shell::DisplayText(buy ? "买担保品" : "卖担保品"),
                                 shell::DisplayText(buy ? "融资买入" : "融券卖出")};
        // The menu outlives no bar: a choice made after the bar is gone
        // sends nothing.
        std::weak_ptr<ui::View> weak = weak_from_this();
        m_popView->showFromView(button, [weak, buy](int64_t row) {
            auto self = std::dynamic_pointer_cast<VovUruroTabbarView>(weak.lock());
            if (!self) return;
            if (row == 0) self->pushVCbyMSGTYPE(buy ? "SDMRDBP" : "SDMCDBP");
            if (row == 1) self->pushVCbyMSGTYPE(buy ? "SDMRRZ" : "SDMCRZ");
        });
        return;
    }
    if (m_hostType != 0)
        pushVCbyMSGTYPE(tag == kCancelTag ? "SDXYCD" : "SDXYCC");
    else
        pushVCbyMSGTYPE(OrdinaryType(tag));
}

void VovUruroTabbarView::pushVCbyMSGTYPE(const std::string& type) {
    if (m_vcdelegate == nullptr) return;
    platform::Dictionary message{{"MSGTYPE", type}};
    for (const char* key : {"ZQCODE", "ZQNAME", "ZQSETCODE", "TARGET"})
        if (const platform::Value* v = m_dict.Find(key)) message.Set(key, *v);
    m_vcdelegate->OnPushVC(platform::Value(message));
}

}  // namespace trade
