// The client's own modal confirmation card: a title bar, a body (a message,
// a list of name/value rows with perhaps a drop-down row, or an image) and
// one or two buttons along the bottom, laid over the whole window on a
// dimming backdrop. It pops in, fades out when it closes, and tells its
// delegate which button was pressed and which choice a drop-down row took.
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
#include "ui/label.h"
#include "ui/view.h"

namespace quotes {

class ZavAlertView;

// Every operation is optional: a delegate says which it answers.
class ZavAlertViewDelegate {
public:
    virtual ~ZavAlertViewDelegate() = default;
    virtual bool respondsToSureClick() const { return false; }
    virtual bool respondsToQuitClick() const { return false; }
    virtual bool respondsToClickedIndex() const { return false; }
    virtual bool respondsToDragSelect() const { return false; }
    virtual void ZavAlertSureBtnClick() {}
    virtual void ZavAlertQuitBtnClick() {}
    virtual void clickedButtonAtIndex(ZavAlertView&, int /*index*/) {}
    virtual void dragSelect(ZavAlertView&, const std::string& /*choice*/) {}
};

class ZavAlertView : public ui::View, public ui::KeyCommandTarget {
public:
    enum Tag { kSureTag = 1000, kQuitTag = 1001, kSingleTag = 1002 };

    // A card with a title and confirm and cancel buttons, and a body of
    // rows, a message, or an image (or none).
    static std::shared_ptr<ZavAlertView> WithTips(std::string title, std::string sure,
                                                  std::string quit, std::vector<ListItemPtr> tips);
    static std::shared_ptr<ZavAlertView> WithMessage(std::string title, std::string sure,
                                                     std::string quit, std::string message);
    static std::shared_ptr<ZavAlertView> WithImage(std::string title, std::string sure,
                                                   std::string quit, ui::ImagePtr image);
    static std::shared_ptr<ZavAlertView> WithButtons(std::string title, std::string sure,
                                                     std::string quit);
    // A one-button notice with a centred message.
    static std::shared_ptr<ZavAlertView> WithSingle(std::string title, std::string single,
                                                    std::string message);

    std::string className() const override { return "ZavAlertView"; }

    // Content.
    std::string TitleMessage, sureMessage, quitmessage, singleMessage, detailmeassage;
    std::vector<ListItemPtr> detailTips;
    ui::ImagePtr detailImage;
    ZavAlertViewDelegate* delegate = nullptr;  // not owned

    // Look; unset means the default.
    std::optional<ui::Color> bgColor, SureColor, QuitColor, BigitemColor;
    std::optional<ui::Font> Bigitemfont, itemsFont;
    bool iseffe = false;
    ui::Size Alertsize;

    // Metrics (scaled by the screen factor).
    double itemFont = 14, margin = 20, Smargin = 20, itemHeight = 30, buttonheight = 49,
           titleheight = 44, sureFont = 18;
    double Iheight = 0;

    void suit();
    ui::Rect alertFrameWithinScreen();
    static double screenCenterX() { return MainScreenSize().width / 2; }
    static double screenCenterY() { return MainScreenSize().height / 2; }

    // Shows the card over the key window (or a view), popping in.
    void ZavAlertShow();
    void showInSuperview(ui::View& superview, std::function<void()> completion);
    // Closes it, fading out; the completion runs once it is gone.
    void ZavAlertHide();
    void hideWithCompletion(std::function<void()> completion);
    // Closes it after a delay in seconds, on the main run loop.
    void hideWithDelay(double seconds);

    void layoutSubviews() override;
    // Return is the confirm button (Escape, a tap beside the card, is its
    // backdrop's).
    bool keyCommand(const ui::KeyEvent& key) override;

    // Built parts, for hosts and tests.
    ui::Label* TitleLab = nullptr;
    ui::Label* messageLab = nullptr;
    ui::Button* sureBtn = nullptr;
    ui::Button* quitBtn = nullptr;
    ui::Button* singleBtn = nullptr;
    ui::View* backdrop() const { return m_backdrop.get(); }
    ListItemPtr dragItem;

    static constexpr double kShowDuration = 0.2;
    static constexpr double kPopDuration = 0.3;
    static constexpr double kHideDuration = 0.3;

private:
    void Setup();
    void BuildButtons(double W, double H);
    void initContenView(double W, double H);
    void BtnClick(int tag);
    void itemsBtnClick(ui::Button& button, RowLabel& label);
    ui::Font RowFont() const;

    std::shared_ptr<ui::View> m_backdrop;
    bool m_built = false;
    bool m_hiding = false;
};

}  // namespace quotes
