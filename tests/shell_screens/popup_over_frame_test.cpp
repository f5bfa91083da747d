// The trade gate's pop-ups over the main frame (the login over a tab's
// page, behind the page's mask): the whole screen dims, the navigation's
// bar and the tab bar included, and a touch anywhere outside the pop-up
// reaches nothing under it; on the screen as the client opens it, on the
// screen of a small window (400 by 700), and after a resize while the
// pop-up shows.
#include "frame_service_host.h"
#include "main_frame_fixture.h"
#include "ui/bitmap.h"

namespace frametest {
namespace popupoverframe {

// The login card: smaller than the screen, in its middle.
class Card : public ui::ViewController {
public:
    void loadView() override {
        setView(ui::MakeView<ui::View>(ui::Rect(0, 0, 280, 300)));
        view()->setBackgroundColor(ui::Color::White());
    }
};

double Brightness(const ui::Color& c) { return c.r + c.g + c.b; }

std::vector<ui::Point> EdgePoints(ui::Size screen) {
    const double w = screen.width, h = screen.height;
    return {{5, 5},         {w / 2, 30}, {w - 5, 30},     {5, h / 2},
            {w - 5, h / 2}, {5, h - 10}, {w / 2, h - 25}, {w - 5, h - 10}};
}

class PopupOverFrameTest : public FrameTest {
protected:
    // Every edge point dimmed against the picture before, and touched
    // there, the pop-up's clear cover or the card takes the touch.
    void ExpectCovered(const ui::Bitmap& before, const ui::Bitmap& after, ui::View& card) {
        ui::View* root = m_driver.rootView();
        for (const ui::Point& p : EdgePoints(m_driver.screenSize())) {
            const double was = Brightness(before.ColorAtPoint(p));
            EXPECT_LT(Brightness(after.ColorAtPoint(p)), was * 0.6 + 0.02)
                << "undimmed at " << p.x << "," << p.y;
            ui::View* hit = root->hitTest(p, nullptr);
            ASSERT_NE(hit, nullptr);
            EXPECT_TRUE(hit->className() == "PopupOverlay" || hit->isDescendantOfView(&card))
                << p.x << "," << p.y << " reaches " << hit->className();
        }
        const ui::Rect shown = card.convertRectToView(card.bounds(), nullptr);
        EXPECT_NEAR(shown.Center().x, m_driver.screenSize().width / 2, 1);
        EXPECT_NEAR(shown.Center().y, m_driver.screenSize().height / 2, 1);
    }
};

TEST_F(PopupOverFrameTest, TheTradeLoginOverATabDimsAndBlocksTheWholeScreen) {
    LaunchToFrame();
    std::shared_ptr<Card> card;
    m_client->screens().Register("VovUruroLoginControllerV2", [&](const shell::ScreenRequest&) {
        card = std::make_shared<Card>();
        return card;
    });
    shell::FrameServiceHost& host = *m_client->frameServices();
    ui::Bitmap smallBefore;
    // The client's screen, then the one of a window made 400 by 700 (the
    // class it picks, as tall as the window leaves room for).
    for (const ui::Size screen : {ui::kScreen47Inch, ui::Size{320, 560}}) {
        SCOPED_TRACE(std::to_string(int(screen.width)) + "x" + std::to_string(int(screen.height)));
        m_driver.SetScreen(screen, 2);
        Settle();
        const ui::Bitmap before = m_driver.Render();
        if (screen.width == 320) smallBefore = m_driver.Render();
        host.Show(shell::HandOverScreen::kTradeLogin, 0);
        Settle();
        ASSERT_NE(card, nullptr);
        ExpectCovered(before, m_driver.Render(), *card->view());
        host.DismissPopup();
        Settle();
        EXPECT_NE(m_driver.rootView()
                      ->hitTest({5, m_driver.screenSize().height - 10}, nullptr)
                      ->className(),
                  "PopupOverlay");
    }
    // Resized while it shows: it follows.
    m_driver.SetScreen(ui::kScreen47Inch, 2);
    Settle();
    host.Show(shell::HandOverScreen::kTradeLogin, 0);
    Settle();
    m_driver.SetScreen({320, 560}, 2);
    Settle();
    ExpectCovered(smallBefore, m_driver.Render(), *card->view());
    host.DismissPopup();
    Settle();
}

}  // namespace popupoverframe
}  // namespace frametest
