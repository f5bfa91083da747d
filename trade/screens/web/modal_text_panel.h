// A small modal panel: a title band, a content area (scrolling text, plain
// text or a web page) and one or two buttons along the bottom, reporting
// the pressed button to its delegate. The left button is tagged 10001, the
// right one 10002.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"

namespace trade {

class ModalTextPanel;

class ModalTextPanelDelegate {
public:
    virtual ~ModalTextPanelDelegate() = default;
    virtual void modalViewButtonPressed(ModalTextPanel& panel, ui::Button& button) = 0;
};

class ModalTextPanel : public ui::ViewController {
public:
    static constexpr int kLeftTag = 10001;
    static constexpr int kRightTag = 10002;
    static constexpr double kButtonBand = 45;
    static constexpr double kMaxHeight = 400;

    // A panel with text; a content height of 0 is measured from the text
    // at the text width (0: the text fills the panel's width, unscrolled).
    ModalTextPanel(double contentHeight, double textWidth, std::vector<std::string> titles,
                   std::string text);

    void setModalViewDelegate(ModalTextPanelDelegate* delegate) { m_delegate = delegate; }
    unsigned tag = 0;
    unsigned titleHight = 45;
    unsigned titleFontSize = 18;
    unsigned textFontSize = 16;

    double contentHeight() const { return m_contentHeight; }
    ui::Button* btnLeft() const { return m_btnLeft.get(); }
    ui::Button* btnRight() const { return m_btnRight.get(); }
    ui::View* panelView() const { return m_panel.get(); }
    ui::Label* textView() const { return m_textView.get(); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void buttonPressed(ui::Button& button);
    // At a desk: Escape is the left button, Return the right one (the one
    // button of a panel with one).
    bool keyCommand(const ui::KeyEvent& key) override;

private:
    std::shared_ptr<ui::Button> MakeButton(int index);
    // The height of the text at a width, with the text view's insets.
    double MeasureText(double textWidth) const;
    // Places the panel and its parts for the view's size now.
    void LayoutPanel();

    double m_contentHeight;
    double m_textWidth;
    std::vector<std::string> m_titles;
    std::string m_text;
    // The content height is the text's, measured (none was given).
    bool m_measured;
    // The panel's width when it was made, and the size it was laid out for.
    double m_madeWidth = 0;
    ui::Size m_laidOut;
    ModalTextPanelDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::View> m_panel;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::View> m_titleLine;
    std::shared_ptr<ui::ScrollView> m_scroll;
    std::shared_ptr<ui::Label> m_textView;
    std::shared_ptr<ui::Button> m_btnLeft;
    std::shared_ptr<ui::Button> m_btnRight;
};

}  // namespace trade
