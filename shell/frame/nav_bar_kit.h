// The navigation bar kit: the client's navigation bar (a skin-dependent
// background picture and a coloured strip behind the status bar), the model
// of one bar button, and the operations with which screens dress their
// navigation items (a title label, ready-made left, right and back items).
// Pictures named here come from the application's own resources.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/activity_indicator.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"

namespace shell {

// Tags of the views the kit adds.
inline constexpr int kNavbarStatusStripTag = 99900;
inline constexpr int kNavTitleLabelTag = 99901;
inline constexpr int kNavTitleImageTag = 99902;

class ZavNavbar : public ui::NavigationBar {
public:
    std::string className() const override { return "ZavNavbar"; }

    // The process-wide background index: 0 the dark picture and colour 0,
    // anything else the light picture and colour 1. Bars use it from their
    // next drawing and layout.
    static void setBackgroundImage(int index);
    static int backgroundImageIndex();

    void setStateBarColor0(std::optional<ui::Color> colour);
    void setStateBarColor1(std::optional<ui::Color> colour);
    const std::optional<ui::Color>& stateBarColor0() const { return m_colour0; }
    const std::optional<ui::Color>& stateBarColor1() const { return m_colour1; }
    // Stores the style and asks for a layout.
    void setCusBarStyele(int style);
    // Stores the style only.
    void setStateBarStyle(std::optional<int> style) { m_style = style; }
    // The style applied by the last layout (1 when none is set).
    int appliedBarStyle() const { return m_appliedStyle; }
    // Colours 0 and 1 black, style 1.
    void setDefault();

    ui::View* statusStrip() const { return viewWithTagConst(kNavbarStatusStripTag); }

    void layoutSubviews() override;
    void drawRect(const ui::Rect& rect) override;

private:
    ui::View* viewWithTagConst(int tag) const;

    std::optional<ui::Color> m_colour0;
    std::optional<ui::Color> m_colour1;
    std::optional<int> m_style;
    int m_appliedStyle = 1;
};

// A screen in a navigation controller with the client's bar: style 0, the
// status strip's colour 0 the top bar's background of the black colour set
// and colour 1 that of the white one.
std::shared_ptr<ui::NavigationController> MakeZavNavigationController(
    std::shared_ptr<ui::ViewController> root);

// One bar button's model; it owns the button it configures.
class ZavNavBarButtonItem {
public:
    using Action = std::function<void()>;

    explicit ZavNavBarButtonItem(int32_t itemType);
    ZavNavBarButtonItem(int32_t itemType, ui::Size buttonSize);

    static std::shared_ptr<ZavNavBarButtonItem> defauleItemWithTitle(Action action,
                                                                     const std::string& title);
    static std::shared_ptr<ZavNavBarButtonItem> defauleItemWithImage(Action action,
                                                                     const std::string& image);
    static std::shared_ptr<ZavNavBarButtonItem> backItemWithTitle(Action action,
                                                                  const std::string& title);

    int32_t itemType() const { return m_type; }
    void setItemType(int32_t type);
    const std::shared_ptr<ui::Button>& button() const { return m_button; }
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const std::string& image() const { return m_image; }
    void setImage(const std::string& image);
    const ui::Font& font() const { return m_font; }
    void setFont(const ui::Font& font);
    ui::Color normalColor() const { return m_normalColor; }
    void setNormalColor(ui::Color colour);
    ui::Color selectedColor() const { return m_selectedColor; }
    void setSelectedColor(ui::Color colour);
    // Wires the button's touch-up-inside to the action.
    void setTarget(Action action);
    // The content inset of the item type (types 0 and 1 only).
    void titleOffsetWithType();
    ui::EdgeInsets contentInset() const { return m_inset; }
    // One background for all three states: the highlighted picture when
    // true, the normal one when false.
    void setHighlightedWhileSwitch(bool highlighted);

private:
    int32_t m_type = 0;
    std::shared_ptr<ui::Button> m_button;
    std::string m_title;
    std::string m_image;
    ui::Font m_font = ui::Font::SystemFont(12);
    ui::Color m_normalColor = ui::Color::White();
    ui::Color m_selectedColor = ui::Color::FromWhite(0.7);
    ui::EdgeInsets m_inset;
    int m_targetId = 0;
};

// The navigation item operations. Each button fires on touch-up-inside.
namespace navitem {

using Action = std::function<void()>;

// The title view becomes a label (tag 99901) as wide as the title view it
// replaces (0 when none), 20 high, "Effra" 18, white, centred.
void setNewTitle(ui::NavigationItem& item, const std::string& title);
void setNewTitleImage(ui::NavigationItem& item, std::shared_ptr<const ui::Image> image);
void setLeftItemWithTitle(ui::NavigationItem& item, Action action, const std::string& title);
void setLeftItemWithImage(ui::NavigationItem& item, Action action, const std::string& image);
void setLeftItemWithButtonItem(ui::NavigationItem& item, const ZavNavBarButtonItem& button);
void setRightItemWithTitle(ui::NavigationItem& item, Action action, const std::string& title);
// Two 25 × 25 picture buttons at (0, 5) and (55, 5) of a 90 × 35 panel.
void setRightItemImg(ui::NavigationItem& item, Action action1, Action action2,
                     const std::string& image1, const std::string& image2);
// Two 37 × 44 title buttons at (0, 0) and (33, 0) of a 74 × 44 panel.
void setRightItemWithTitles(ui::NavigationItem& item, Action action, const std::string& title1,
                            const std::string& title2);
void setRightItemWithImage(ui::NavigationItem& item, Action action, const std::string& image);
void setRightItemWithButtonItem(ui::NavigationItem& item, const ZavNavBarButtonItem& button);
// An invisible 25 × 25 button that still calls the action.
void setNullBackItem(ui::NavigationItem& item, Action action);
void setBackItem(ui::NavigationItem& item, Action action, const std::string& title = "");

// A bar item whose button shows a normal and a highlighted picture, sized
// to the normal one.
std::shared_ptr<ui::BarButtonItem> itemWithImages(Action action, const std::string& image,
                                                  const std::string& highlightImage);

// A bar item showing a view of its own.
std::shared_ptr<ui::BarButtonItem> BarItemWithView(ui::ViewPtr view);

// A "NavBar" skin picture as the bar buttons show it: skin pictures carry
// no scale, so it is drawn 20 points square (nullptr when the skin has none).
ui::ImagePtr SkinBarPicture(core::ZAVCoreSDKDelegate& locator, const std::string& name);

// The image insets of the 40-point back buttons: 10 off the top and the
// bottom and 20 off the right leave the picture a 20-point square.
inline constexpr ui::EdgeInsets kBackImageInsets{10, 0, 10, 20};

// A bar's refresh button and its spinner, which lies under it: the spinner
// turns in the button's place while a refresh runs (nothing when it turns
// already, or without a spinner), then the button comes back (nothing
// when the spinner is not shown).
void ShowRefreshSpinner(ui::ActivityIndicator* spinner, ui::View* button);
void HideRefreshSpinner(ui::ActivityIndicator* spinner, ui::View* button);
// The spinner of a refresh button of that frame: white, hidden until a
// refresh runs, its own size, kept in the middle of the button's place.
std::shared_ptr<ui::ActivityIndicator> MakeRefreshSpinner(const ui::Rect& buttonFrame);

// A bar button of two "NavBar" skin pictures, the second for the pressed
// state given, on a clear background, running the action. A button 40
// points wide or more shows its picture with the back button's insets.
std::shared_ptr<ui::Button> SkinPictureButton(core::ZAVCoreSDKDelegate& locator,
                                              const ui::Rect& frame, const std::string& normal,
                                              const std::string& pressed, unsigned pressedState,
                                              Action action);

// The pushed pages' back button as the left item: a 40 x 40 custom button
// with the skin's "NavBar" pictures "back" (normal) and "back_p"
// (selected), fitted to the 20-point square its image insets leave, on the
// colour table's status-bar colour, running the action.
std::shared_ptr<ui::Button> setSkinBackButton(ui::NavigationItem& item,
                                              core::ZAVCoreSDKDelegate& locator, Action action);
// The same button as a bar item, for a navigation controller that gives it
// to every pushed screen without a left button of its own.
std::shared_ptr<ui::BarButtonItem> SkinBackItem(core::ZAVCoreSDKDelegate& locator, Action action);

}  // namespace navitem

}  // namespace shell
