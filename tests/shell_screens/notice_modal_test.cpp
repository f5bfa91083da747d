// The notice pop-up on an off-screen host: the panel's parts with and
// without a title, the check row's reports, closing through the delegate,
// and the notice shown as plain text however it is written.
#include "notice_modal.h"

#include <algorithm>

#include "skin_fixture.h"
#include "ui/pass_tally.h"
#include "ui/recording_context.h"

namespace {

using shell::ZavTGModalViewController;

class NoticeModalRecordingDelegate : public shell::ZavTGModalDelegate {
public:
    void TGModalQuit() override {
        ++quits;
        if (onQuit) onQuit();
    }
    void TGModalNotNotify(bool checked) override { checks.push_back(checked); }
    int quits = 0;
    std::vector<bool> checks;
    std::function<void()> onQuit;
};

class NoticeModalTest : public ScreenFixture {
protected:
    void TearDown() override {
        ui::ViewController::ClearRootViewController(m_driver);
        ScreenFixture::TearDown();
    }

    // The notice flow's way: the title, the delegate, a pop-up coming down
    // from the top over the root screen.
    std::shared_ptr<ZavTGModalViewController> Present(const std::string& text,
                                                      const std::string& title = "【通告】") {
        ui::ViewController::SetRootViewController(m_driver, m_root);
        m_driver.RunTurn();
        auto modal = std::make_shared<ZavTGModalViewController>(text);
        modal->setTitle(title);
        modal->delegate = &m_delegate;
        m_delegate.onQuit = [this] { m_root->dismissPopupViewControllerWithAnimationType(3); };
        m_root->presentPopupViewController(modal, 3);
        m_driver.AdvanceClock(400);
        m_driver.RunTurn();
        return modal;
    }

    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<ui::ViewController> m_root = std::make_shared<ui::ViewController>();
    NoticeModalRecordingDelegate m_delegate;
};

TEST_F(NoticeModalTest, PanelPartsWithAndWithoutATitle) {
    auto modal = Present("今日系统维护。");
    EXPECT_EQ(modal->view()->backgroundColor().a, 0);
    EXPECT_EQ(modal->panel()->frame(), ui::Rect(20, 133.5, 335, 400));
    EXPECT_EQ(modal->panel()->cornerRadius(), 8);
    EXPECT_TRUE(modal->panel()->clipsToBounds());
    ASSERT_NE(modal->titleLabel(), nullptr);
    EXPECT_EQ(modal->titleLabel()->text(), "【通告】");
    EXPECT_EQ(modal->titleLabel()->frame(), ui::Rect(0, 0, 335, 42));
    EXPECT_EQ(modal->titleLabel()->textColor(), ui::Color::Red());
    EXPECT_EQ(modal->closeButton()->frame(), ui::Rect(305, 10, 25, 25));
    EXPECT_NE(modal->closeButton()->imageForState(ui::kControlStateNormal), nullptr);
    EXPECT_EQ(modal->textView()->frame(), ui::Rect(15, 42, 305, 278));
    EXPECT_EQ(modal->textView()->text(), "今日系统维护。");
    EXPECT_EQ(modal->btnNotify()->frame(), ui::Rect(15, 320, 305, 40));
    EXPECT_EQ(modal->btnQuit()->frame(), ui::Rect(0, 360, 336, 40));
    EXPECT_EQ(modal->btnQuit()->currentTitle(), "我知道了");
    EXPECT_EQ(modal->btnQuit()->titleColorForState(ui::kControlStateNormal),
              ui::Color::FromBytes(10, 122, 255));
    EXPECT_EQ(modal->btnQuit()->titleColorForState(ui::kControlStateDisabled),
              ui::Color::FromBytes(188, 188, 188));
    EXPECT_NE(m_driver.FindByText("今日不再提示"), nullptr);
    // The panel stands in the middle of the screen once it came down.
    EXPECT_EQ(m_driver.CenterOf(*modal->panel()).y, 333.5);

    ZavTGModalViewController bare("通知");
    bare.heightContentView = 100;  // a panel of 140
    bare.view();
    EXPECT_EQ(bare.titleLabel(), nullptr);
    EXPECT_EQ(bare.closeButton(), nullptr);
    EXPECT_EQ(bare.panel()->frame().height(), 140);
    EXPECT_EQ(bare.textView()->frame(), ui::Rect(15, 0, 305, 60));

    ZavTGModalViewController untitled("通知");
    untitled.view();
    EXPECT_EQ(untitled.textView()->frame(), ui::Rect(15, 0, 305, 320));
}

// The notice shown while the window is made small (the 320-point class,
// 560 points down) and large again: the panel keeps its margins and lays
// out its parts for each size, its close button inside.
TEST_F(NoticeModalTest, ThePanelLaysItselfOutAgainAsTheWindowChangesSize) {
    auto modal = Present("今日系统维护。");
    m_driver.SetScreen({320, 560}, 2);
    m_driver.RunTurn();
    EXPECT_EQ(modal->panel()->frame(), ui::Rect(20, 80, 280, 400));
    EXPECT_EQ(modal->closeButton()->frame(), ui::Rect(250, 10, 25, 25));
    EXPECT_EQ(modal->textView()->frame(), ui::Rect(15, 42, 250, 278));
    EXPECT_EQ(modal->btnQuit()->frame(), ui::Rect(0, 360, 281, 40));
    m_driver.SetScreen(ui::kScreen47Inch, 2);
    m_driver.RunTurn();
    EXPECT_EQ(modal->panel()->frame(), ui::Rect(20, 133.5, 335, 400));
    EXPECT_EQ(modal->closeButton()->frame(), ui::Rect(305, 10, 25, 25));
}

TEST_F(NoticeModalTest, CheckRowTogglesAndReports) {
    auto modal = Present("通知");
    EXPECT_FALSE(modal->bChecked());
    EXPECT_EQ(modal->imgviewCheck()->image()->name(), "uncheck");
    m_driver.Tap(*modal->btnNotify());
    m_driver.RunTurn();
    EXPECT_TRUE(modal->bChecked());
    EXPECT_EQ(modal->imgviewCheck()->image()->name(), "check");
    m_driver.Tap(*modal->btnNotify());
    m_driver.RunTurn();
    EXPECT_EQ(m_delegate.checks, (std::vector<bool>{true, false}));
    EXPECT_EQ(modal->imgviewCheck()->image()->name(), "uncheck");
    EXPECT_EQ(m_delegate.quits, 0);

    // A delegate that answers neither leaves the controls inert.
    shell::ZavTGModalDelegate silent;
    modal->delegate = &silent;
    modal->btnCheckPress();
    modal->buttonQuit();
    EXPECT_TRUE(modal->bChecked());
    EXPECT_EQ(m_root->popupViewController(), modal.get());
}

TEST_F(NoticeModalTest, BothButtonsCloseThroughTheDelegate) {
    for (bool viaCross : {true, false}) {
        auto modal = Present("通知");
        ui::Button* button = viaCross ? modal->closeButton() : modal->btnQuit();
        m_driver.Tap(*button);
        m_driver.RunTurn();
        EXPECT_EQ(m_delegate.quits, 1);
        m_driver.AdvanceClock(400);
        m_driver.RunTurn();
        EXPECT_EQ(m_root->popupViewController(), nullptr);
        EXPECT_EQ(modal->view()->superview(), nullptr);
        m_delegate.quits = 0;
        ui::ViewController::ClearRootViewController(m_driver);
    }
}

TEST_F(NoticeModalTest, NoticeIsShownAsPlainText) {
    const std::string notice =
        "<b>停牌</b><img src=\"http://example.invalid/track.png\"> &amp; "
        "<a href=\"http://example.invalid/\">详情</a>\n第二行 <script>x()</script>";
    auto modal = Present(notice);
    EXPECT_EQ(modal->textView()->text(), notice);
    auto recording = m_driver.Record();
    const auto& calls = recording->calls();
    // The text is drawn exactly as given...
    auto text = std::find_if(calls.begin(), calls.end(), [&](const ui::DrawCall& c) {
        return c.kind == ui::DrawCall::Kind::kText && c.text == notice;
    });
    ASSERT_NE(text, calls.end());
    EXPECT_EQ(text->font, ui::Font::SystemFont(14));
    // ...and nothing in it was loaded or drawn as a picture: the only
    // images are the panel's own.
    for (const ui::DrawCall& c : calls) {
        if (c.kind != ui::DrawCall::Kind::kImage) continue;
        EXPECT_EQ(c.imageName.find("example"), std::string::npos) << c.imageName;
        EXPECT_TRUE(c.imageName.find("login_close") != std::string::npos ||
                    c.imageName == "uncheck")
            << c.imageName;
    }
}

TEST_F(NoticeModalTest, LongNoticeScrollsInsideAPanelOfFixedSizeThatComesToRest) {
    std::string notice;
    for (int i = 0; i < 60; ++i) notice += "第" + std::to_string(i) + "条：交易时间调整。\n";
    auto modal = Present(notice);
    // Shown, the panel lays out and draws no more until something changes.
    const ui::RestReport rest = ui::RunPassesToRest();
    EXPECT_TRUE(rest.atRest) << rest.Describe();
    ui::ScrollView* box = modal->textView();
    EXPECT_EQ(modal->panel()->frame().height(), 400);
    EXPECT_EQ(box->frame().height(), 278);
    EXPECT_GT(box->contentSize().height, 278 * 3);
    m_driver.Drag({187, 400}, {187, 200});
    m_driver.AdvanceClock(2000);
    EXPECT_GT(box->contentOffset().y, 0);
    EXPECT_EQ(modal->panel()->frame().height(), 400);
}

TEST_F(NoticeModalTest, PicturesInBothSkins) {
    for (double scale : {1.0, 2.0}) {
        for (uint32_t scheme : {0u, 1u}) {
            UseSkin(scheme);
            ui::Image::SetScreenScale(scale);
            ui::Image::ClearCache();
            ui::TestDriver driver(ui::kScreen47Inch, scale);
            auto root = std::make_shared<ui::ViewController>();
            root->view()->setBackgroundColor(scheme == 0 ? ui::Color::FromWhite(0.93)
                                                         : ui::Color::FromWhite(0.12));
            ui::ViewController::SetRootViewController(driver, root);
            driver.RunTurn();
            auto modal = std::make_shared<ZavTGModalViewController>(
                "尊敬的客户：\n本周六系统升级，期间暂停交易服务，请提前做好安排。"
                "<b>标记</b>按原样显示。");
            modal->setTitle("【通告】");
            root->presentPopupViewController(modal, 3);
            driver.AdvanceClock(400);
            driver.RunTurn();
            modal->btnCheckPress();
            driver.RunTurn();
            const std::string path = PictureFolder() + "/notice-modal-" +
                                     (scheme == 0 ? "white" : "black") + "@" +
                                     std::to_string(int(scale)) + "x.png";
            ui::Bitmap bitmap = driver.Render();
            EXPECT_TRUE(bitmap.SavePng(path)) << path;
            // White panel in the middle.
            EXPECT_EQ(bitmap.ColorAtPoint({30, 300}), ui::Color::White()) << path;
            ui::ViewController::ClearRootViewController(driver);
        }
    }
    ui::Image::SetScreenScale(2);
}

}  // namespace
