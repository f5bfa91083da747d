// A panel as wide as the screen that slides up from the bottom edge over a
// dimmed window: a two-column grid of name/value rows (perhaps with a
// drop-down row) or an icon above a message, and one or two buttons along
// its bottom edge. It tells its delegate which button was pressed and which
// choice a drop-down row took.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "popup_support.h"
#include "ui/key_commands.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/view.h"

namespace quotes {

class ZavRisingView;

class ZavRisingViewDelegate {
public:
    virtual ~ZavRisingViewDelegate() = default;
    virtual bool respondsToClickedIndex() const { return false; }
    virtual bool respondsToDragSelect() const { return false; }
    // 0 for the cancel button or a lone button, 1 for the confirm button.
    virtual void clickedButtonAtIndex(ZavRisingView&, int /*index*/) {}
    virtual void dragSelect(ZavRisingView&, const std::string& /*choice*/) {}
};

class ZavRisingView : public ui::View, public ui::KeyCommandTarget {
public:
    enum Tag { kSureTag = 1000, kQuitTag = 1001 };

    // Either text may be empty: the panel then has one button.
    static std::shared_ptr<ZavRisingView> WithTips(std::string sure, std::string quit,
                                                   std::vector<ListItemPtr> tips);
    static std::shared_ptr<ZavRisingView> WithMessage(std::string sure, std::string quit,
                                                      std::string message, ui::ImagePtr icon);
    static std::shared_ptr<ZavRisingView> WithButtons(std::string sure, std::string quit);

    std::string className() const override { return "ZavRisingView"; }

    std::string sureMessage, quitmessage, MainMessage;
    ui::ImagePtr centerImage;
    // Unset: no grid (the icon-and-message body); set but empty: no rows.
    std::optional<std::vector<ListItemPtr>> detailTips;
    ZavRisingViewDelegate* delegate = nullptr;  // not owned
    // Runs when the panel goes without an answer: a tap on the dimmed area
    // beside it, or Escape (the delegate hears nothing then). Its asker may
    // take that as a cancel.
    std::function<void()> closedUnanswered;

    std::optional<ui::Color> bgColor, subbgColor, ClickColor, SureColor, QuitColor, textColor,
        lineColor;

    double itemFont = 12, margin = 10, itemHeight = 23, buttonHeight = 44, hookHeight = 39,
           sureFont = 18, ViewHeight = 180;
    double ViewHeight1 = 0;

    void suit();
    ui::Rect alertFrameWithinScreen();
    // The height the panel rises to.
    double RisenHeight() const { return detailTips ? ViewHeight1 : ViewHeight; }

    void ZavRisingShow();
    void ZavRisingHide();

    void layoutSubviews() override;
    // Return is the confirm button (Escape, a tap beside the card, is its
    // backdrop's).
    bool keyCommand(const ui::KeyEvent& key) override;

    ui::Button* sureBtn = nullptr;
    ui::Button* quitBtn = nullptr;
    ui::View* backgroundView() const { return m_backdrop.get(); }
    ListItemPtr dragItem;

    static constexpr double kSlideDuration = 0.2;

private:
    void Setup();
    void initContenView(double W);
    void BtnClick(int tag);

    std::shared_ptr<ui::View> m_backdrop;
    bool m_built = false;
    bool m_hiding = false;
};

}  // namespace quotes
