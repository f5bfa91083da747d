// The notice pop-up of start-up: a white rounded panel with a red title and
// a close button, the notice's text (scrolling inside its box), a check row
// "今日不再提示" and a full-width button "我知道了". It only shows and
// reports: the delegate decides what closing and the check mean.
//
// The notice comes from the broker's server: it is shown as plain text,
// exactly as given; nothing in it is read as markup.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/button.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"

namespace shell {

class ZavTGModalDelegate {
public:
    virtual ~ZavTGModalDelegate() = default;
    // The close button or "我知道了" was pressed.
    virtual void TGModalQuit() {}
    // The check row was pressed; checked is its new state.
    virtual void TGModalNotNotify(bool /*checked*/) {}
};

// A box of plain text that scrolls when the text is longer than the box.
class ZavNoticeTextView : public ui::ScrollView {
public:
    explicit ZavNoticeTextView(const ui::Rect& frame);
    std::string className() const override { return "ZavNoticeTextView"; }
    std::string accessibilityText() const override { return m_label->text(); }

    void setText(const std::string& text);
    const std::string& text() const { return m_label->text(); }
    void setFont(const ui::Font& font);
    void setTextColor(ui::Color color);
    ui::Label* label() const { return m_label.get(); }

    void layoutSubviews() override;

    static constexpr double kInset = 8;

private:
    std::shared_ptr<ui::Label> m_label;
};

class ZavTGModalViewController : public ui::ViewController {
public:
    // Finds a skin image of a group under the current skin.
    using SkinImageLoader =
        std::function<ui::ImagePtr(std::string_view group, std::string_view name)>;

    explicit ZavTGModalViewController(std::string text);

    // Not held.
    ZavTGModalDelegate* delegate = nullptr;
    // The pack's skin images by default.
    SkinImageLoader skinImage;
    double heightContentView = 400;

    const std::string& text() const { return m_text; }
    bool bChecked() const { return m_checked; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void buttonQuit();
    // At a desk: Escape is the close button (or 我知道了 without one),
    // Return 我知道了.
    bool keyCommand(const ui::KeyEvent& key) override;
    void btnCheckPress();

    ui::View* panel() const { return m_panel.get(); }
    ui::Label* titleLabel() const { return m_titleLabel.get(); }
    ui::Button* closeButton() const { return m_btnClose.get(); }
    ZavNoticeTextView* textView() const { return m_textView.get(); }
    ui::Button* btnNotify() const { return m_btnNotify.get(); }
    ui::ImageView* imgviewCheck() const { return m_imgviewCheck.get(); }
    ui::Button* btnQuit() const { return m_btnQuit.get(); }

    static constexpr const char* kNotAgainToday = "今日不再提示";
    static constexpr const char* kGotIt = "我知道了";

private:
    // Places the panel and its parts for the view's size now.
    void LayoutPanel();

    std::string m_text;
    bool m_checked = false;
    std::shared_ptr<ui::View> m_panel;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_btnClose;
    std::shared_ptr<ZavNoticeTextView> m_textView;
    std::shared_ptr<ui::Button> m_btnNotify;
    std::shared_ptr<ui::ImageView> m_imgviewCheck;
    std::shared_ptr<ui::Button> m_btnQuit;
};

}  // namespace shell
