#include "nav_bar_kit.h"

#include <algorithm>
#include <cmath>

#include "colour_info.h"
#include "colour_set.h"
#include "frame_theme.h"
#include "ui/draw_context.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/text.h"
#include "view_helpers.h"

namespace shell {

namespace {

int g_backgroundIndex = 0;

constexpr unsigned kAllStates[] = {ui::kControlStateNormal, ui::kControlStateHighlighted,
                                   ui::kControlStateSelected};

const ui::Color kHighlightGrey = ui::Color::FromWhite(0.7);

struct Backgrounds {
    const char* normal;
    const char* highlighted;
};

// The pictures of an item type; none for types other than 0 and 1.
std::optional<Backgrounds> BackgroundsOf(int32_t type) {
    if (type == 0) return Backgrounds{"bar_button_item.png", "bar_button_item_s.png"};
    if (type == 1) return Backgrounds{"back_bar_button.png", "back_bar_button_s.png"};
    return std::nullopt;
}

std::shared_ptr<ui::Button> PanelButton(ui::Rect frame, navitem::Action action) {
    auto button = ui::MakeView<ui::Button>(frame);
    button->setTitleFont(ui::Font::SystemFont(12));
    button->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    button->setTitleColor(kHighlightGrey, ui::kControlStateHighlighted);
    button->setTitleColor(kHighlightGrey, ui::kControlStateSelected);
    button->setBackgroundImage(ui::Image::Named("bar_button_item.png"), ui::kControlStateNormal);
    auto pressed = ui::Image::Named("bar_button_item_s.png");
    button->setBackgroundImage(pressed, ui::kControlStateHighlighted);
    button->setBackgroundImage(pressed, ui::kControlStateSelected);
    button->addTarget(
        [action = std::move(action)](ui::Button&) {
            if (action) action();
        },
        ui::kControlEventTouchUpInside);
    return button;
}

}  // namespace

// ---- ZavNavbar ----

void ZavNavbar::setBackgroundImage(int index) { g_backgroundIndex = index; }
int ZavNavbar::backgroundImageIndex() { return g_backgroundIndex; }

void ZavNavbar::setStateBarColor0(std::optional<ui::Color> colour) {
    m_colour0 = colour;
    if (colour && statusStrip() == nullptr) setNeedsLayout();
}

void ZavNavbar::setStateBarColor1(std::optional<ui::Color> colour) {
    m_colour1 = colour;
    if (colour && statusStrip() == nullptr) setNeedsLayout();
}

void ZavNavbar::setCusBarStyele(int style) {
    m_style = style;
    setNeedsLayout();
}

void ZavNavbar::setDefault() {
    m_colour0 = ui::Color::Black();
    m_colour1 = ui::Color::Black();
    m_style = 1;
}

ui::View* ZavNavbar::viewWithTagConst(int tag) const {
    for (const auto& sub : subviews())
        if (sub->tag() == tag) return sub.get();
    return nullptr;
}

void ZavNavbar::layoutSubviews() {
    ui::NavigationBar::layoutSubviews();
    m_appliedStyle = m_style.value_or(1);
    ui::View* strip = statusStrip();
    if (strip == nullptr) {
        // The band directly above the bar's 44 points: the toolkit's bar
        // reaches up under the status bar, so the band lies at its top.
        auto made =
            ui::MakeView<ui::View>(ui::Rect(0, kStatusBarHeight - 20, bounds().width(), 20));
        made->setTag(kNavbarStatusStripTag);
        strip = made.get();
        addSubview(made);
    }
    const std::optional<ui::Color>& chosen = g_backgroundIndex != 0 ? m_colour1 : m_colour0;
    strip->setBackgroundColor(chosen.value_or(ui::Color::Black()));
}

void ZavNavbar::drawRect(const ui::Rect& rect) {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (ctx == nullptr) return;
    auto picture =
        ui::Image::Named(g_backgroundIndex != 0 ? "nav_bg_image_1.png" : "nav_bg_image_0.png");
    if (picture) ctx->DrawImage(*picture, rect);
}

std::shared_ptr<ui::NavigationController> MakeZavNavigationController(
    std::shared_ptr<ui::ViewController> root) {
    auto nav = std::make_shared<ui::NavigationController>(std::move(root));
    auto bar = ui::MakeView<ZavNavbar>();
    bar->setCusBarStyele(0);
    const auto& sets = core::ZavColorSet::sharedInstance();
    bar->setStateBarColor0(ToUiColor(sets.GetColor("TOPBAR", "BackColor", 1)));
    bar->setStateBarColor1(ToUiColor(sets.GetColor("TOPBAR", "BackColor", 0)));
    nav->setNavigationBar(bar);
    return nav;
}

// ---- ZavNavBarButtonItem ----

ZavNavBarButtonItem::ZavNavBarButtonItem(int32_t itemType)
    : ZavNavBarButtonItem(itemType, ui::Size{52, 44}) {}

ZavNavBarButtonItem::ZavNavBarButtonItem(int32_t itemType, ui::Size buttonSize) {
    m_button = ui::MakeView<ui::Button>(ui::Rect(0, 0, buttonSize.width, buttonSize.height));
    setFont(ui::Font::SystemFont(12));
    setNormalColor(ui::Color::White());
    setSelectedColor(kHighlightGrey);
    setItemType(itemType);
}

std::shared_ptr<ZavNavBarButtonItem> ZavNavBarButtonItem::defauleItemWithTitle(
    Action action, const std::string& title) {
    auto item = std::make_shared<ZavNavBarButtonItem>(0);
    item->setTitle(title);
    item->setFont(ui::Font::Named("Effra", 18));
    item->setTarget(std::move(action));
    return item;
}

std::shared_ptr<ZavNavBarButtonItem> ZavNavBarButtonItem::defauleItemWithImage(
    Action action, const std::string& image) {
    auto item = std::make_shared<ZavNavBarButtonItem>(0, ui::Size{35, 35});
    item->setImage(image);
    item->setTarget(std::move(action));
    return item;
}

std::shared_ptr<ZavNavBarButtonItem> ZavNavBarButtonItem::backItemWithTitle(
    Action action, const std::string& title) {
    auto item = std::make_shared<ZavNavBarButtonItem>(1);
    item->setTitle(title);
    item->setFont(ui::Font::SystemFont(12));
    item->setTarget(std::move(action));
    return item;
}

void ZavNavBarButtonItem::setItemType(int32_t type) {
    m_type = type;
    if (auto pictures = BackgroundsOf(type)) {
        m_button->setBackgroundImage(ui::Image::Named(pictures->normal), ui::kControlStateNormal);
        auto pressed = ui::Image::Named(pictures->highlighted);
        m_button->setBackgroundImage(pressed, ui::kControlStateHighlighted);
        m_button->setBackgroundImage(pressed, ui::kControlStateSelected);
    }
    titleOffsetWithType();
}

void ZavNavBarButtonItem::setTitle(const std::string& title) {
    m_title = title;
    for (unsigned state : kAllStates) m_button->setTitle(title, state);
    titleOffsetWithType();
}

void ZavNavBarButtonItem::setImage(const std::string& image) {
    m_image = image;
    auto picture = ui::Image::Named(image);
    for (unsigned state : kAllStates) m_button->setImage(picture, state);
}

void ZavNavBarButtonItem::setFont(const ui::Font& font) {
    m_font = font;
    m_button->setTitleFont(font);
}

void ZavNavBarButtonItem::setNormalColor(ui::Color colour) {
    m_normalColor = colour;
    m_button->setTitleColor(colour, ui::kControlStateNormal);
}

void ZavNavBarButtonItem::setSelectedColor(ui::Color colour) {
    m_selectedColor = colour;
    m_button->setTitleColor(colour, ui::kControlStateHighlighted);
    m_button->setTitleColor(colour, ui::kControlStateSelected);
}

void ZavNavBarButtonItem::setTarget(Action action) {
    if (m_targetId != 0) m_button->removeTarget(m_targetId);
    m_targetId = m_button->addTarget(
        [action = std::move(action)](ui::Button&) {
            if (action) action();
        },
        ui::kControlEventTouchUpInside);
}

void ZavNavBarButtonItem::titleOffsetWithType() {
    if (m_type == 0)
        m_inset = ui::EdgeInsets{};
    else if (m_type == 1)
        m_inset = ui::EdgeInsets{0, 5, 0, 0};
}

void ZavNavBarButtonItem::setHighlightedWhileSwitch(bool highlighted) {
    auto pictures = BackgroundsOf(m_type);
    if (!pictures) return;
    auto picture = ui::Image::Named(highlighted ? pictures->highlighted : pictures->normal);
    for (unsigned state : kAllStates) m_button->setBackgroundImage(picture, state);
}

// ---- navigation item operations ----

namespace navitem {

std::shared_ptr<ui::BarButtonItem> BarItemWithView(ui::ViewPtr view) {
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = std::move(view);
    return item;
}

void setNewTitle(ui::NavigationItem& item, const std::string& title) {
    const double width = item.titleView ? item.titleView->frame().width() : 0;
    const ui::Font font = ui::Font::Named("Effra", 18);
    // 20 points high, or the font's line when that is taller: a label cuts
    // its text at its own height, and the glyphs' feet would go.
    const double height = std::max(20.0, std::ceil(ui::MeasureText(title, font).height));
    auto label = ui::MakeView<ui::Label>(ui::Rect(0, 0, width, height));
    label->setBackgroundColor(ui::Color::Clear());
    label->setTag(kNavTitleLabelTag);
    label->setFont(font);
    // The skin's title colour of the top bar: white on the dark and red
    // skins' bars, dark on the white skin's light one.
    label->setTextColor(SchemeColor("TOPBAR", "TxtColor"));
    label->setTextAlignment(ui::TextAlignment::kCenter);
    label->setText(title);
    item.titleView = label;
}

void setNewTitleImage(ui::NavigationItem& item, std::shared_ptr<const ui::Image> image) {
    auto view = ui::MakeView<ui::ImageView>();
    const ui::Size size = image ? image->size() : ui::Size{};
    view->setImage(std::move(image));
    view->setTag(kNavTitleImageTag);
    view->setBounds(ui::Rect(0, 0, size.width, size.height));
    item.titleView = view;
}

void setLeftItemWithTitle(ui::NavigationItem& item, Action action, const std::string& title) {
    setLeftItemWithButtonItem(item,
                              *ZavNavBarButtonItem::defauleItemWithTitle(std::move(action), title));
}

void setLeftItemWithImage(ui::NavigationItem& item, Action action, const std::string& image) {
    setLeftItemWithButtonItem(item,
                              *ZavNavBarButtonItem::defauleItemWithImage(std::move(action), image));
}

void setLeftItemWithButtonItem(ui::NavigationItem& item, const ZavNavBarButtonItem& button) {
    item.leftBarButtonItem = BarItemWithView(button.button());
}

void setRightItemWithTitle(ui::NavigationItem& item, Action action, const std::string& title) {
    setRightItemWithButtonItem(
        item, *ZavNavBarButtonItem::defauleItemWithTitle(std::move(action), title));
}

void setRightItemImg(ui::NavigationItem& item, Action action1, Action action2,
                     const std::string& image1, const std::string& image2) {
    auto panel = ui::MakeView<ui::View>(ui::Rect(0, 0, 90, 35));
    auto first = PanelButton(ui::Rect(0, 5, 25, 25), std::move(action1));
    auto second = PanelButton(ui::Rect(55, 5, 25, 25), std::move(action2));
    for (auto& [button, name] : {std::pair{first, image1}, std::pair{second, image2}}) {
        auto picture = ui::Image::Named(name);
        for (unsigned state : kAllStates) button->setImage(picture, state);
        panel->addSubview(button);
    }
    item.rightBarButtonItem = BarItemWithView(panel);
}

void setRightItemWithTitles(ui::NavigationItem& item, Action action, const std::string& title1,
                            const std::string& title2) {
    auto panel = ui::MakeView<ui::View>(ui::Rect(0, 0, 74, 44));
    auto first = PanelButton(ui::Rect(0, 0, 37, 44), action);
    auto second = PanelButton(ui::Rect(33, 0, 37, 44), action);
    for (auto& [button, title] : {std::pair{first, title1}, std::pair{second, title2}}) {
        for (unsigned state : kAllStates) button->setTitle(title, state);
        panel->addSubview(button);
    }
    item.rightBarButtonItem = BarItemWithView(panel);
}

void setRightItemWithImage(ui::NavigationItem& item, Action action, const std::string& image) {
    auto button = ui::MakeView<ui::Button>(ui::Rect(0, 0, 25, 25));
    button->setBackgroundImage(ui::Image::Named(image), ui::kControlStateNormal);
    button->setTitleColor(ui::Color::Clear(), ui::kControlStateNormal);
    button->addTarget(
        [action = std::move(action)](ui::Button&) {
            if (action) action();
        },
        ui::kControlEventTouchUpInside);
    item.rightBarButtonItem = BarItemWithView(button);
}

void setRightItemWithButtonItem(ui::NavigationItem& item, const ZavNavBarButtonItem& button) {
    item.rightBarButtonItem = BarItemWithView(button.button());
}

void setNullBackItem(ui::NavigationItem& item, Action action) {
    auto button = ui::MakeView<ui::Button>(ui::Rect(0, 0, 25, 25));
    button->setTitleColor(ui::Color::Clear(), ui::kControlStateNormal);
    button->addTarget(
        [action = std::move(action)](ui::Button&) {
            if (action) action();
        },
        ui::kControlEventTouchUpInside);
    item.leftBarButtonItem = BarItemWithView(button);
}

void setBackItem(ui::NavigationItem& item, Action action, const std::string& title) {
    setLeftItemWithButtonItem(item,
                              *ZavNavBarButtonItem::backItemWithTitle(std::move(action), title));
}

std::shared_ptr<ui::BarButtonItem> itemWithImages(Action action, const std::string& image,
                                                  const std::string& highlightImage) {
    auto button = ui::MakeView<ui::Button>();
    auto normal = ui::Image::Named(image);
    button->setBackgroundImage(normal, ui::kControlStateNormal);
    button->setBackgroundImage(ui::Image::Named(highlightImage), ui::kControlStateHighlighted);
    if (normal) setSize(*button, normal->size());
    button->addTarget(
        [action = std::move(action)](ui::Button&) {
            if (action) action();
        },
        ui::kControlEventTouchUpInside);
    return BarItemWithView(button);
}

// The button's image insets (10 points above and below, 20 on the right of
// its 40) leave the picture 20 points square; the skin's pictures are larger
// and are fitted to that.
ui::ImagePtr SkinBarPicture(core::ZAVCoreSDKDelegate& locator, const std::string& name) {
    ui::ImagePtr image = locator.GetZavSkinImg2("NavBar", name);
    if (!image) return nullptr;
    ui::ImagePtr fitted = ui::ScaledImage(*image, {20, 20}, ui::Image::ScreenScale());
    return fitted ? fitted : image;
}

void ShowRefreshSpinner(ui::ActivityIndicator* spinner, ui::View* button) {
    if (!spinner || !spinner->isHidden()) return;
    spinner->setHidden(false);
    if (button) button->setHidden(true);
    spinner->startAnimating();
}

void HideRefreshSpinner(ui::ActivityIndicator* spinner, ui::View* button) {
    if (!spinner || spinner->isHidden()) return;
    spinner->stopAnimating();
    spinner->setHidden(true);
    if (button) button->setHidden(false);
}

std::shared_ptr<ui::ActivityIndicator> MakeRefreshSpinner(const ui::Rect& buttonFrame) {
    auto spinner = ui::MakeView<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kWhite);
    spinner->setFrame(buttonFrame);
    spinner->sizeToFit();
    spinner->setAutoresizingMask(
        ui::kAutoresizingFlexibleLeftMargin | ui::kAutoresizingFlexibleRightMargin |
        ui::kAutoresizingFlexibleTopMargin | ui::kAutoresizingFlexibleBottomMargin);
    spinner->setHidesWhenStopped(false);
    spinner->setHidden(true);
    return spinner;
}

std::shared_ptr<ui::Button> SkinPictureButton(core::ZAVCoreSDKDelegate& locator,
                                              const ui::Rect& frame, const std::string& normal,
                                              const std::string& pressed, unsigned pressedState,
                                              Action action) {
    auto button = ui::MakeView<ui::Button>(frame);
    // A 40-point button shows its picture in the 20-point square of its
    // left half.
    if (frame.size.width >= 40) button->setImageEdgeInsets(kBackImageInsets);
    button->setImage(SkinBarPicture(locator, normal), ui::kControlStateNormal);
    button->setImage(SkinBarPicture(locator, pressed), pressedState);
    button->setBackgroundColor(ui::Color::Clear());
    button->addTarget(
        [action = std::move(action)](ui::Button&) {
            if (action) action();
        },
        ui::kControlEventTouchUpInside);
    return button;
}

namespace {

std::shared_ptr<ui::Button> SkinBackButton(core::ZAVCoreSDKDelegate& locator, Action action) {
    auto button = SkinPictureButton(locator, ui::Rect(0, 0, 40, 40), "back", "back_p",
                                    ui::kControlStateSelected, std::move(action));
    if (auto colours = locator.GetColorInfo())
        button->setBackgroundColor(TableColor(colours->stateBar_Color(), ui::Color::Clear()));
    return button;
}

}  // namespace

std::shared_ptr<ui::Button> setSkinBackButton(ui::NavigationItem& item,
                                              core::ZAVCoreSDKDelegate& locator, Action action) {
    auto button = SkinBackButton(locator, std::move(action));
    item.leftBarButtonItem = BarItemWithView(button);
    return button;
}

std::shared_ptr<ui::BarButtonItem> SkinBackItem(core::ZAVCoreSDKDelegate& locator, Action action) {
    return BarItemWithView(SkinBackButton(locator, std::move(action)));
}

}  // namespace navitem

}  // namespace shell
