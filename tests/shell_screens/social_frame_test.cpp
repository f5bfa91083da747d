// The screens the trade hand-over shows, made by their class-name keys from
// the client's table and placed on the selected tab (pushed over the gate
// that asked, or over the frame page's mask), with their outcomes taking
// them away again, back to that gate; and what
// the social binding asks of the page the user is on: which account screen
// is on top, whether it came from trading, the bind choice pushed, an
// operation told to the top screen.
#include "frame_service_host.h"
#include "main_frame_fixture.h"
#include "page_frame.h"
#include "social_frame.h"
#include "ui/navigation_controller.h"

namespace frametest {
namespace {

using shell::HandOverScreen;
using shell::TopPage;

// A recorded page that takes operations by name.
class SocialFrameOperations : public RecordedPage, public shell::NamedOperations {
public:
    using RecordedPage::RecordedPage;
    void Perform(const std::string& operation) override { told.push_back(operation); }
    std::vector<std::string> told;
};

class SocialFrameTest : public FrameTest {
protected:
    void RegisterOperations(const std::string& key) {
        m_client->screens().Register(key, [this](const shell::ScreenRequest& request) {
            auto page = std::make_shared<SocialFrameOperations>(request);
            m_withOperations.push_back(page);
            return page;
        });
    }
    shell::ZavFrameViewController* FramePage() {
        return dynamic_cast<shell::ZavFrameViewController*>(
            currentTab()->viewControllers().front().get());
    }
    std::vector<std::shared_ptr<SocialFrameOperations>> m_withOperations;
};

TEST_F(SocialFrameTest, HandOverScreensOpenByKeyAndTheirOutcomesCloseThem) {
    LaunchToFrame({"ZavQuickRegisterViewController", "ZavBaseSignInViewController",
                   "VovUruroLockController", "ZavSearchController"});
    shell::FrameServiceHost& host = *m_client->frameServices();
    auto nav = currentTab();
    ASSERT_NE(FramePage(), nullptr);
    EXPECT_EQ(shell::socialframe::TopPageOf(*m_client), TopPage::kOther);

    struct Case {
        HandOverScreen screen;
        const char* key;
        const char* flag;
        TopPage top;
    } cases[] = {
        {HandOverScreen::kQuickRegister, "ZavQuickRegisterViewController", "bFromTrade",
         TopPage::kQuickRegister},
        {HandOverScreen::kBaseSignIn, "ZavBaseSignInViewController", "bRegisterFromTrade",
         TopPage::kBaseSignIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        host.Show(c.screen, 0);
        Settle();
        ASSERT_FALSE(m_made.empty());
        EXPECT_EQ(m_made.back()->request.key, c.key);
        EXPECT_TRUE(m_made.back()->request.params[c.flag].BoolValue());
        EXPECT_EQ(nav->topViewController(), m_made.back().get());
        EXPECT_TRUE(m_made.back()->hidesBottomBarWhenPushed());
        // The binding sees the account screen on top, opened from trading.
        EXPECT_EQ(shell::socialframe::TopPageOf(*m_client), c.top);
        EXPECT_TRUE(shell::socialframe::TopPageFromTrade(*m_client));
        // Signed in: back to the frame page.
        host.handOver().OnSignInOK();
        Settle();
        EXPECT_EQ(nav->topViewController(), FramePage());
        EXPECT_FALSE(shell::socialframe::TopPageFromTrade(*m_client));
    }

    // A gate pushed over the frame page (a stock page, a trade screen): the
    // verification goes over it, and the verified user comes back to it
    // with the pages below kept.
    shell::ScreenRequest gateRequest;
    gateRequest.key = "Gate";
    auto gate = std::make_shared<RecordedPage>(gateRequest);
    nav->pushViewController(gate, false);
    Settle();
    host.Show(HandOverScreen::kBaseSignIn, 0);
    Settle();
    ASSERT_EQ(nav->topViewController(), m_made.back().get());
    host.handOver().OnSignInOK();
    Settle();
    EXPECT_EQ(nav->topViewController(), gate.get());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    nav->popToRootViewControllerAnimated(false);
    Settle();

    // A stock page of the stock search, whose navigation lies over the
    // tabs: the verification shows over it there (not on the hidden tab),
    // the binding finds it on top, and the verified user is back on it.
    frame()->PopSearchController();
    Settle();
    std::shared_ptr<ui::NavigationController> search = frame()->FrontNavigation();
    ASSERT_NE(search, nullptr);
    ASSERT_NE(search, nav);
    auto found = std::make_shared<RecordedPage>(gateRequest);
    search->pushViewController(found, false);
    Settle();
    host.Show(HandOverScreen::kBaseSignIn, 0);
    Settle();
    EXPECT_EQ(search->topViewController(), m_made.back().get());
    EXPECT_EQ(nav->topViewController(), FramePage());
    EXPECT_EQ(shell::socialframe::TopPageOf(*m_client), TopPage::kBaseSignIn);
    EXPECT_TRUE(shell::socialframe::TopPageFromTrade(*m_client));
    host.handOver().OnSignInOK();
    Settle();
    EXPECT_EQ(search->topViewController(), found.get());
    // The pop-ups of its gates (unlock, trade login) go over the whole
    // frame, not the hidden frame page.
    host.Show(HandOverScreen::kUnlock, 0);
    Settle();
    EXPECT_EQ(frame()->popupViewController(), m_made.back().get());
    EXPECT_EQ(FramePage()->popupViewController(), nullptr);
    host.handOver().OnLockOK();
    Settle();
    EXPECT_EQ(frame()->popupViewController(), nullptr);
    frame()->CloseSearchController();
    Settle();
    EXPECT_EQ(frame()->FrontNavigation(), nav);

    // The unlock screen over the frame page; unlocked, it goes.
    host.Show(HandOverScreen::kUnlock, 0);
    Settle();
    EXPECT_EQ(m_made.back()->request.key, "VovUruroLockController");
    EXPECT_EQ(FramePage()->popupViewController(), m_made.back().get());
    host.handOver().OnLockOK();
    Settle();
    EXPECT_EQ(FramePage()->popupViewController(), nullptr);
}

TEST_F(SocialFrameTest, BindingReachesTheTopScreenAndPushesTheBindChoice) {
    LaunchToFrame();
    RegisterOperations("ZavMessageLoginViewController");
    RegisterOperations("ZavBindOptionViewController");
    auto nav = currentTab();
    // The login screen opened by the class-name router.
    m_client->router()->pushViewControllerWithStringWithoutPop("ZavMessageLoginViewController");
    Settle();
    ASSERT_EQ(m_withOperations.size(), 1u);
    EXPECT_EQ(shell::socialframe::TopPageOf(*m_client), TopPage::kMessageLogin);
    EXPECT_FALSE(shell::socialframe::TopPageFromTrade(*m_client));
    shell::socialframe::TellTopPage(*m_client, "afterLoginSuccess");
    EXPECT_EQ(m_withOperations[0]->told, (std::vector<std::string>{"afterLoginSuccess"}));

    // No bound user while the login screen is on top: the tab back at its
    // root, the bind choice for QQ pushed on it.
    shell::socialframe::PopSelectedTabToRoot(*m_client);
    shell::socialframe::PushBindOption(*m_client, shell::SocialKind::kQQ);
    Settle();
    ASSERT_EQ(m_withOperations.size(), 2u);
    const shell::ScreenRequest& choice = m_withOperations[1]->request;
    EXPECT_EQ(choice.key, "ZavBindOptionViewController");
    EXPECT_TRUE(choice.params["isQQ"].BoolValue());
    EXPECT_FALSE(choice.params["isWeiBo"].BoolValue());
    EXPECT_FALSE(choice.params["isWx"].BoolValue());
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), m_withOperations[1].get());
    EXPECT_EQ(shell::socialframe::TopPageOf(*m_client), TopPage::kOther);

    // A hidden bar shows again.
    nav->setNavigationBarHidden(true);
    shell::socialframe::ShowTopNavigationBar(*m_client);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    // Without a screen that takes operations, telling does nothing.
    nav->popToRootViewControllerAnimated(false);
    Settle();
    shell::socialframe::TellTopPage(*m_client, "initBind");
    EXPECT_EQ(m_withOperations[1]->told.size(), 0u);
}

}  // namespace
}  // namespace frametest
