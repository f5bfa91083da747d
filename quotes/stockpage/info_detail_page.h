// The full text of one information item of the stock page under a
// navigation bar with its title and a back button: a read-only text view
// and nothing else. It sends no request; the opener gives it the title and
// the text (normally before its view loads, so the view takes them when it
// loads; given later, they show at once).
#pragma once

#include <memory>
#include <string>

#include "detail_page_chrome.h"
#include "screen_registry.h"
#include "ui/label.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"

namespace core {
class ColourInfo;
class ZAVCoreSDKDelegate;
}  // namespace core

namespace quotes {

inline constexpr char kInfoDetailScreenKey[] = "EZavZxinfoDetailController";

// A scrolling, read-only block of text: the text wraps at the view's width
// and the content is as tall as the wrapped text.
class ReadOnlyTextView : public ui::ScrollView {
public:
    explicit ReadOnlyTextView(const ui::Rect& frame);
    std::string className() const override { return "ReadOnlyTextView"; }
    void setText(const std::string& text);
    const std::string& text() const { return m_label->text(); }
    void setTextColor(ui::Color colour) { m_label->setTextColor(colour); }
    void setFont(const ui::Font& font);
    bool isEditable() const { return false; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> m_label;
};

class EZavZxinfoDetailController : public ui::ViewController {
public:
    explicit EZavZxinfoDetailController(core::ZAVCoreSDKDelegate& locator);

    void viewDidLoad() override;
    // The content follows a screen resized to another size.
    void viewWillLayoutSubviews() override;
    void SetNavTitle(const std::string& title);
    void SetDetail(const std::string& detail);
    // The back button's action: leaves the screen.
    void Back();

    const std::string& navTitle() const { return m_title; }
    const std::string& detail() const { return m_detail; }
    ReadOnlyTextView* textView() const { return m_textview.get(); }
    ui::Label* titleLabel() const { return m_titleLabel.get(); }

private:
    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<const core::ColourInfo> m_ColourInfo;
    std::string m_title;
    std::string m_detail;
    std::shared_ptr<ReadOnlyTextView> m_textview;
    ScreenFollowingFrame m_contentFrame;
    std::shared_ptr<ui::Label> m_titleLabel;
};

// Registers the detail page under its class-name key; the route's
// parameters "TITLE" and "DETAIL" carry the two texts.
void RegisterInfoDetailScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
