// The column menu: a horizontally scrolling row of column titles above a
// pager of sub-pages, one of them selected. A tap selects a title; the host
// selects one by title or by index; while the user swipes the pager the host
// feeds the menu the pager's position and the menu moves its marker and
// blends the colours of the two neighbouring titles. The menu knows nothing
// of pages: it tells its delegate which title was chosen.
//
// Four styles, fixed at creation: 0 no marker (the selected title is drawn
// larger), 1 a 2-point underline, 2 a filled capsule, 3 an outlined capsule.
//
// The inner scroll view's subviews are addressed by index as the title
// buttons in title order, followed by the marker once it exists.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notify/notification_center.h"
#include "ui/button.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace shell {

class MenuView;

// Both calls are optional; the index is the chosen title's tag.
class MenuViewDelegate {
public:
    virtual ~MenuViewDelegate() = default;
    // A title other than the selected one was chosen; sent before the menu
    // changes its appearance.
    virtual void MenuViewDelegateWithIndex(MenuView&, int32_t) {}
    // The selected title was chosen again.
    virtual void ClickSelectedDelegateWithIndex(MenuView&, int32_t) {}
};

// One title button; its tag is the index of its title.
class MenuViewBtn : public ui::Button {
public:
    MenuViewBtn();
    MenuViewBtn(const std::vector<std::string>& titles, int32_t index);
    std::string className() const override { return "MenuViewBtn"; }

    // The platform's selected state and the title colour of that state.
    void setSelectedState(bool selected);
    void setFontSize(double size);
    void setFontName(const std::string& name);
    void selectedItemWithoutAnimation();
    void deselectedItemWithoutAnimation();
    void setRGB();
    // r = 1 gives the normal colour, r = 0 the selected colour.
    void ChangSelectedColorWithRate(double r);
    // The same, and a scale from rate (r = 0) down to 1 (r = 1).
    void ChangSelectedColorAndScalWithRate(double r);

    double fontSize() const { return m_fontSize; }
    double NomrmalSize();
    double rate();
    ui::Color normalColor();
    ui::Color selectedColor();
    ui::Color titlecolor();
    void setNormalColor(ui::Color c) { m_normalColor = c; }
    void setSelectedColor(ui::Color c) { m_selectedColor = c; }
    void setRate(double rate) { m_rate = rate; }
    const double* rgba() const { return m_rgba; }
    const double* rgbaGAP() const { return m_rgbaGAP; }
    // The divider at the right edge, when the menu has them.
    ui::View* middleLine() const { return m_middleLine.get(); }
    void setMiddleLine(std::shared_ptr<ui::View> line);
    void layoutSubviews() override;

private:
    double m_rgba[4] = {0, 0, 0, 0};
    double m_rgbaGAP[4] = {0, 0, 0, 0};
    std::string m_fontName;
    double m_fontSize = 14;
    double m_normalSize = 0;
    double m_rate = 0;
    std::optional<ui::Color> m_normalColor;
    std::optional<ui::Color> m_selectedColor;
    std::optional<ui::Color> m_titlecolor;
    std::shared_ptr<ui::View> m_middleLine;
};

// The marker of styles 1 to 3.
class FloodView : public ui::View {
public:
    using View::View;
    std::string className() const override { return "FloodView"; }
    bool isStroke = false;
    bool isLine = false;
    ui::Color color = ui::Color::Clear();
    ui::Color fillColor = ui::Color::Clear();
    void drawRect(const ui::Rect& rect) override;
};

class MenuView : public ui::View, public ui::ScrollViewDelegate {
public:
    MenuView(int32_t style, const std::vector<std::string>& titles, bool hasMiddleLine);
    ~MenuView() override;
    std::string className() const override { return "MenuView"; }

    bool bAutoLayout() const { return m_autoLayout; }
    void setBAutoLayout(bool autoLayout);
    bool bHasMiddleLine() const { return m_hasMiddleLine; }
    int32_t style() const { return m_style; }
    double calcWidth() const { return m_calcWidth; }
    double sumWidth() const { return m_sumWidth; }
    // The delegate is not held.
    void setDelegate(std::weak_ptr<MenuViewDelegate> delegate) { m_delegate = std::move(delegate); }

    ui::ScrollView* MenuScrollView() const { return m_scroll.get(); }
    MenuViewBtn* selectedBtn() const { return m_selected; }
    FloodView* floodView() const { return m_flood.get(); }
    const std::vector<std::shared_ptr<MenuViewBtn>>& buttons() const { return m_buttons; }

    ui::Color kNomalColor() const { return m_normal; }
    ui::Color kSelectedColor() const { return m_selectedColour; }
    ui::Color kViewBackgroundColor() const { return m_background; }
    ui::Color kUnderLineColorFlood() const { return m_underline; }
    ui::Color kNormalBackgroundColorFlood() const { return m_capsule; }
    ui::Color middleLineColor() const { return m_middleLineColour; }

    double getCalcWidth(const std::vector<std::string>& titles) const;
    void layoutSubviews() override;
    void addProgressView();
    void click(MenuViewBtn& button);
    // Selects the title whose text equals it.
    void setSelectedIndex(const std::string& title);
    void setSelecteIndex(uint64_t index);
    uint64_t selecteIndex() const;
    void selectWithIndex(int32_t index, int32_t otherIndex);
    void SelectedBtnMoveToCenterWithIndexMoving(int32_t index, double position);
    void SelectedBtnMoveToCenterWithIndex(int32_t index, double position);
    void MoveCodeWithIndex(int32_t index);
    // Renames the selected title.
    void setSelectedTitle(const std::string& title);
    // The name of the end-of-scroll notice this menu listens to once it has
    // followed the pager.
    std::string ScrollFinishedNoticeName() const;

    void scrollViewDidScroll(ui::ScrollView& scroll) override;

private:
    void loadWithScollviewAndBtnWithTitles(const std::vector<std::string>& titles);
    // Subview i of the inner scroll view as a title button; nullptr for the
    // marker or an index past the end.
    MenuViewBtn* ButtonAt(int64_t index) const;
    // Buttons plus the marker once it exists.
    int64_t SubviewCount() const;
    void Choose(MenuViewBtn& button);
    void ObserveScrollFinished();
    void MoveMarkerTo(const MenuViewBtn& button);

    bool m_autoLayout = false;
    bool m_hasMiddleLine = false;
    int32_t m_style = 0;
    ui::Color m_normal, m_background, m_selectedColour, m_underline, m_capsule, m_middleLineColour;
    double m_calcWidth = 0;
    std::weak_ptr<MenuViewDelegate> m_delegate;
    std::shared_ptr<ui::ScrollView> m_scroll;
    std::vector<std::shared_ptr<MenuViewBtn>> m_buttons;
    MenuViewBtn* m_selected = nullptr;
    double m_sumWidth = 0;
    std::shared_ptr<FloodView> m_flood;
    std::optional<platform::Observation> m_observation;
    // What the last placing of the titles was made for.
    bool m_laidOut = false;
    ui::Size m_laidOutSize;
    bool m_laidOutSpread = false;
};

}  // namespace shell
