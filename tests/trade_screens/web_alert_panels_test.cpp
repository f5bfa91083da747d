// The pages' alert and confirm panels: the text's line breaks, the panel's
// layout, and a page in the real web engine waiting for the user's answer.
#include "web_alert_panels.h"

#include "../shell_screens/screen_fixture.h"
#include "ui/web/web_view.h"

namespace {

constexpr int kPageBound = 30000;  // ms; every wait ends on an event well before

// Pop-ups over the root screen, as the main frame presents them.
struct RootPopups : core::MainToolBarProtocol {
    ui::TestDriver* driver = nullptr;
    void ZavPresentPopupViewController(std::shared_ptr<ui::ViewController> popup,
                                       int animationType) override {
        ui::ViewController::RootViewControllerOf(*driver)->presentPopupViewController(
            std::move(popup), animationType);
    }
    void ZavDismissPopupViewControllerWithanimationType(int animationType) override {
        ui::ViewController::RootViewControllerOf(*driver)
            ->dismissPopupViewControllerWithAnimationType(animationType);
    }
};

TEST(WebAlertPanelTextTest, LineBreaks) {
    using trade::WebAlertPanels;
    EXPECT_EQ(WebAlertPanels::PanelText("a<br>b<BR>c\r\nd\\ne\\r\\nf\ng"), "a\nb\nc\nd\ne\nf\ng");
    EXPECT_EQ(WebAlertPanels::PanelText("a\\rb"), "a\\rb") << "an escaped CR alone stays";
}

class WebAlertPanelsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_popups.driver = &m_driver;
        m_locator.setMainToolBarPro(&m_popups);
        m_root = std::make_shared<ui::ViewController>();
        ui::ViewController::SetRootViewController(m_driver, m_root);
        m_driver.RunTurn();
    }
    void TearDown() override {
        m_locator.setMainToolBarPro(nullptr);
        ScreenTest::TearDown();
    }

    RootPopups m_popups;
    std::shared_ptr<ui::ViewController> m_root;
};

TEST_F(WebAlertPanelsTest, ConfirmWaitsForTheButtonAndAnswersIt) {
    std::vector<std::string> pressed;
    // The user, while the page waits: lets the panel come in, then presses
    // the button the test names.
    std::string press = "确定";
    trade::WebAlertPanels* panelsRef = nullptr;
    trade::WebAlertPanels panels(m_locator, "交易", [&](const std::function<bool()>& done) {
        m_driver.AdvanceClock(1000);
        m_driver.RunTurn();
        trade::ModalTextPanel* panel = panelsRef->currentPanel();
        ASSERT_NE(panel, nullptr);
        ui::Button* button =
            panel->btnRight() != nullptr && press == "确定" ? panel->btnRight() : panel->btnLeft();
        pressed.push_back(button->currentTitle());
        m_driver.Tap(*button);
        m_driver.AdvanceClock(1000);
        m_driver.RunTurn();
        EXPECT_TRUE(done());
    });
    panelsRef = &panels;

    EXPECT_TRUE(panels.Confirm("买入?<br>600000"));
    trade::ModalTextPanel* panel = panels.currentPanel();
    EXPECT_EQ(panel->tag, 2u);
    EXPECT_EQ(panel->title(), "交易");
    EXPECT_EQ(panel->textView()->text(), "买入?\n600000");
    // The two buttons split the band.
    const double width = m_driver.screenSize().width - 40;
    const double height = panel->panelView()->bounds().size.height;
    EXPECT_EQ(panel->btnLeft()->frame(), ui::Rect(-1, height - 45, width / 2 + 2, 46));
    EXPECT_EQ(panel->btnRight()->frame(), ui::Rect(width / 2, height - 45, width / 2 + 1, 46));
    press = "取消";
    EXPECT_FALSE(panels.Confirm("卖出?"));
    panels.Alert("已撤单");
    EXPECT_EQ(panels.currentPanel()->tag, 1u);
    EXPECT_EQ(panels.currentPanel()->btnRight(), nullptr);
    EXPECT_EQ(pressed, (std::vector<std::string>{"确定", "取消", "确定"}));
}

TEST_F(WebAlertPanelsTest, AtADeskReturnConfirmsAndEscapeCancels) {
    ui::KeyCode key = ui::KeyCode::kReturn;
    trade::WebAlertPanels* panelsRef = nullptr;
    trade::WebAlertPanels panels(m_locator, "交易", [&](const std::function<bool()>& done) {
        m_driver.AdvanceClock(1000);
        ASSERT_NE(panelsRef->currentPanel(), nullptr);
        EXPECT_TRUE(m_driver.PressKey(key));
        m_driver.AdvanceClock(1000);
        EXPECT_TRUE(done());
    });
    panelsRef = &panels;
    EXPECT_TRUE(panels.Confirm("买入?"));
    key = ui::KeyCode::kEscape;
    EXPECT_FALSE(panels.Confirm("卖出?"));
    // The one button of a notice is both.
    panels.Alert("已撤单");
    key = ui::KeyCode::kReturn;
    panels.Alert("已撤单");
}

// The cancel page's way: the user clicked the page (the web view is being
// edited) and the page asks its confirm. Return and Escape are the panel's
// over the page that waits, not keys sent into that page.
TEST_F(WebAlertPanelsTest, AtADeskTheKeysAnswerAConfirmOverTheFocusedPageThatAsked) {
    auto web = ui::MakeView<ui::WebView>(ui::Rect{0, 0, 375, 400});
    m_root->view()->addSubview(web);
    m_driver.RunTurn();
    ui::KeyCode key = ui::KeyCode::kReturn;
    trade::WebAlertPanels* panelsRef = nullptr;
    trade::WebAlertPanels panels(m_locator, "", [&](const std::function<bool()>& done) {
        m_driver.AdvanceClock(1000);
        m_driver.RunTurn();
        ASSERT_NE(panelsRef->currentPanel(), nullptr);
        ASSERT_TRUE(web->isFirstResponder());
        EXPECT_TRUE(m_driver.PressKey(key));
        m_driver.AdvanceClock(1000);
        m_driver.RunTurn();
        EXPECT_TRUE(done());
    });
    panelsRef = &panels;
    panels.Install();
    for (const ui::KeyCode pressed : {ui::KeyCode::kReturn, ui::KeyCode::kEscape}) {
        key = pressed;
        const std::string answer = pressed == ui::KeyCode::kReturn ? "yes" : "no";
        web->loadHTMLString(
            "<title>t</title><input id=f><script>document.getElementById('f').focus();"
            "setTimeout(function(){document.title = confirm('确定撤销该委托?') ? 'yes' : "
            "'no';},0);</script>",
            "file:///");
        ASSERT_TRUE(web->becomeFirstResponder());
        EXPECT_TRUE(
            ui::WebView::ProcessEventsUntil([&] { return web->title() == answer; }, kPageBound))
            << web->title();
    }
    web->removeFromSuperview();
}

TEST_F(WebAlertPanelsTest, LongTextsStopAt400AndOddButtonCountsHaveNone) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "第" + std::to_string(i) + "行\n";
    auto panel = std::make_shared<trade::ModalTextPanel>(
        0, 335, std::vector<std::string>{"a", "b", "c"}, text);
    m_root->presentPopupViewController(panel, 0);
    m_driver.RunTurn();
    EXPECT_GT(panel->contentHeight(), 400);
    EXPECT_EQ(panel->panelView()->frame().size.height, 400);
    EXPECT_EQ(panel->btnLeft(), nullptr);
    EXPECT_EQ(panel->btnRight(), nullptr);
    // Without a title the text starts at the top and takes all but the band.
    EXPECT_EQ(panel->textView()->superview()->frame(), ui::Rect(0, 0, 335, 400 - 45));
}

// A page's confirmation shown while the window is made small (the
// 320-point class) and large again: the panel keeps its margins, its text
// is measured again for its width and both buttons stay inside it.
TEST_F(WebAlertPanelsTest, APanelLaysItselfOutAgainAsTheWindowChangesSize) {
    auto panel = std::make_shared<trade::ModalTextPanel>(
        0, 335, std::vector<std::string>{"取消", "确定"}, "确定撤销该委托?");
    panel->setTitle("提示");
    m_root->presentPopupViewController(panel, 3);
    m_driver.RunTurn();
    const ui::Rect opened = panel->panelView()->frame();
    EXPECT_EQ(opened.width(), 335);
    m_driver.SetScreen({320, 560}, 2);
    m_driver.RunTurn();
    const ui::Rect small = panel->panelView()->frame();
    EXPECT_EQ(small.x(), 20);
    EXPECT_EQ(small.width(), 280);
    EXPECT_EQ(panel->btnRight()->frame().MaxX(), 281);
    EXPECT_EQ(panel->textView()->superview()->frame().width(), 280);
    EXPECT_LE(panel->textView()->frame().MaxX(), 280);
    m_driver.SetScreen(ui::kScreen47Inch, 2);
    m_driver.RunTurn();
    EXPECT_EQ(panel->panelView()->frame(), opened);
}

TEST_F(WebAlertPanelsTest, PageConfirmWaitsForTheAnswer) {
    trade::WebAlertPanels* panelsRef = nullptr;
    trade::WebAlertPanels panels(m_locator, "", [&](const std::function<bool()>&) {
        m_driver.AdvanceClock(1000);
        m_driver.RunTurn();
        m_driver.Tap(*panelsRef->currentPanel()->btnRight());
        m_driver.AdvanceClock(1000);
        m_driver.RunTurn();
    });
    panelsRef = &panels;
    panels.Install();
    ui::WebView web(ui::Rect{0, 0, 320, 240});
    web.loadHTMLString(
        "<title>t</title><script>document.title = confirm('ok?') ? 'yes' : 'no';"
        "</script>",
        "file:///");
    EXPECT_TRUE(ui::WebView::ProcessEventsUntil([&] { return web.title() == "yes"; }, kPageBound))
        << web.title();
    EXPECT_EQ(panels.currentPanel()->title(), "");
}

}  // namespace
