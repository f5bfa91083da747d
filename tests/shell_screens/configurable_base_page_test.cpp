// The configurable base page: its bar built from an item's five tool
// entries, the button presses (delegate first, then the standard action),
// the refresh spinner and the tab answers.
#include "configurable_base_page.h"
#include "main_frame_fixture.h"
#include "ui/navigation_controller.h"

namespace frametest {
namespace {

using shell::ConfigurableBasePage;
using shell::FrameControllerInfo;

class Recorder : public shell::ZavConfigBaseDelegate {
public:
    void onBtnFlush() override { calls.push_back("flush"); }
    void onBtnGoToAccountCenter() override { calls.push_back("account"); }
    void onBtnSearch() override { calls.push_back("search"); }
    void onBtnBack() override { calls.push_back("back:" + std::to_string(stackAtBack())); }
    void onBtnMore() override { calls.push_back("more"); }
    std::function<size_t()> stackAtBack = [] { return size_t(0); };
    std::vector<std::string> calls;
};

class BasePageTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        LaunchToFrame();
    }
    // A page over a layout record with these tools, pushed on the current
    // tab so that its view loads.
    std::shared_ptr<ConfigurableBasePage> Page(const std::string& tools,
                                               const std::string& image = "tab_x",
                                               bool push = true) {
        FrameControllerInfo record;
        record.itemID = "Test";
        record.title = "样本页";
        record.subtitle = "副标题";
        record.image = image;
        record.toolDes = shell::SplitText(tools, ',');
        m_layout.fciDict.insert_or_assign("Test", record);
        shell::FrameServices services;
        services.locator = m_delegate->locator();
        services.layout = &m_layout;
        services.goToAccountCenter = [this] { m_log.push_back("drawer"); };
        auto page = std::make_shared<ConfigurableBasePage>(services, "Test");
        if (push) {
            currentTab()->pushViewController(page, false);
            Settle();
        } else {
            page->view();
        }
        return page;
    }
    // The views of a side: the button itself, or a container's subviews
    // as class name and x.
    static std::vector<std::string> Side(const std::shared_ptr<ui::BarButtonItem>& item) {
        if (!item) return {"none"};
        std::vector<std::string> out;
        const ui::ViewPtr& v = item->customView;
        out.push_back(v->className() + " " + std::to_string(int(v->frame().width())) + "x" +
                      std::to_string(int(v->frame().height())));
        for (const auto& sub : v->subviews())
            out.push_back(sub->className() + "@" + std::to_string(int(sub->frame().x())));
        return out;
    }
    std::vector<std::string> m_log;
    shell::FrameConfigInfo m_layout;
};

using Views = std::vector<std::string>;

TEST_F(BasePageTest, BarSidesFromTheToolEntries) {
    const struct {
        const char* tools;
        Views left, right;
    } cases[] = {
        {"Back,,,,Find", {"Button 20x20"}, {"Button 20x20"}},
        {"Back,Grzx,,ReFresh,Find",
         {"View 60x20", "Button@0", "Button@40"},
         {"View 60x20", "ActivityIndicator@0", "Button@0", "Button@40"}},
        {",Back,,,", {"View 60x20", "Button@0", "Button@40"}, {"none"}},
        {",,,Find,", {"none"}, {"View 60x20", "Button@0", "Button@40"}},
        {",,,,ReFresh", {"none"}, {"View 20x20", "ActivityIndicator@0", "Button@0"}},
        {",,,,", {"none"}, {"none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tools);
        auto page = Page(c.tools);
        EXPECT_EQ(Side(page->navigationItem().leftBarButtonItem), c.left);
        EXPECT_EQ(Side(page->navigationItem().rightBarButtonItem), c.right);
        EXPECT_EQ(page->navigationItem().title, "样本页");
        currentTab()->popToRootViewControllerAnimated(false);
    }
    // Other than five entries: neither title nor buttons.
    for (const char* tools : {"Back,Find", "Back,,,,Find,", ""}) {
        auto page = Page(tools);
        EXPECT_EQ(page->navigationItem().leftBarButtonItem, nullptr) << tools;
        EXPECT_EQ(page->navigationItem().rightBarButtonItem, nullptr) << tools;
        EXPECT_EQ(page->navigationItem().title, "") << tools;
        currentTab()->popToRootViewControllerAnimated(false);
    }
    // An unknown item: no record.
    shell::FrameServices services;
    services.layout = &m_layout;
    EXPECT_FALSE(ConfigurableBasePage(services, "Nope").record().has_value());
    EXPECT_FALSE(ConfigurableBasePage(services, "").record().has_value());
}

TEST_F(BasePageTest, ButtonsTellTheDelegateFirstThenAct) {
    RegisterRecorded("ZavSearchController");
    auto page = Page("Back,Grzx,,ReFresh,Find");
    Recorder recorder;
    page->delegate = &recorder;
    auto nav = currentTab();
    recorder.stackAtBack = [nav] { return nav->viewControllers().size(); };
    auto press = [&](const std::shared_ptr<ui::BarButtonItem>& side, size_t index) {
        auto* button = dynamic_cast<ui::Button*>(
            side->customView->subviews()[side->customView->subviews().size() - 2 + index].get());
        ASSERT_NE(button, nullptr);
        button->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
        Settle();
    };
    press(page->navigationItem().rightBarButtonItem, 1);  // Find
    EXPECT_TRUE(frame()->IsSearchControllerPoped());
    frame()->CloseSearchController();
    press(page->navigationItem().rightBarButtonItem, 0);  // ReFresh
    press(page->navigationItem().leftBarButtonItem, 1);   // Grzx
    EXPECT_EQ(m_log, (std::vector<std::string>{"drawer"}));
    press(page->navigationItem().leftBarButtonItem, 0);  // Back
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"search", "flush", "account", "back:2"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // More only tells the delegate; without a delegate the actions still run.
    auto more = Page("Zzz,,,,");
    more->delegate = &recorder;
    dynamic_cast<ui::Button&>(*more->navigationItem().leftBarButtonItem->customView)
        .sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_EQ(recorder.calls.back(), "more");
    more->delegate = nullptr;
    dynamic_cast<ui::Button&>(*more->navigationItem().leftBarButtonItem->customView)
        .sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_EQ(recorder.calls.size(), 5u);
}

TEST_F(BasePageTest, SkinImagesOfTheButtons) {
    auto page = Page("Back,Grzx,,ReFresh,Find");
    const ui::View& left = *page->navigationItem().leftBarButtonItem->customView;
    auto& back = dynamic_cast<const ui::Button&>(*left.subviews()[0]);
    ASSERT_NE(back.imageForState(ui::kControlStateNormal), nullptr);
    EXPECT_TRUE(back.imageForState(ui::kControlStateNormal)->name().find("NavBar/back.png") !=
                std::string::npos);
    EXPECT_TRUE(back.imageForState(ui::kControlStateSelected)->name().find("NavBar/back_p.png") !=
                std::string::npos);
    const ui::View& right = *page->navigationItem().rightBarButtonItem->customView;
    auto& find = dynamic_cast<const ui::Button&>(*right.subviews()[2]);
    ASSERT_NE(find.imageForState(ui::kControlStateHighlighted), nullptr);
    EXPECT_TRUE(
        find.imageForState(ui::kControlStateHighlighted)->name().find("NavBar/find_p.png") !=
        std::string::npos);
    // The skin's folder: black now, white after a switch.
    EXPECT_NE(back.imageForState(ui::kControlStateNormal)->name().find("/black/"),
              std::string::npos);
    frame()->changeScheme(0);
    page->changeScheme();
    EXPECT_NE(back.imageForState(ui::kControlStateNormal)->name().find("/white/"),
              std::string::npos);
}

TEST_F(BasePageTest, RefreshSpinnerStandsInForTheRefreshButton) {
    auto page = Page(",,,ReFresh,Find");
    ASSERT_NE(page->spinner(), nullptr);
    EXPECT_TRUE(page->spinner()->isHidden());
    page->NavItemFlush();
    page->NavItemFlush();
    EXPECT_FALSE(page->spinner()->isHidden());
    EXPECT_TRUE(page->spinner()->isAnimating());
    EXPECT_TRUE(page->refreshButton()->isHidden());
    page->NavItemStopFlush();
    EXPECT_TRUE(page->spinner()->isHidden());
    EXPECT_FALSE(page->spinner()->isAnimating());
    EXPECT_FALSE(page->refreshButton()->isHidden());
    page->NavItemStopFlush();
    EXPECT_FALSE(page->refreshButton()->isHidden());

    // Without a refresh tool there is nothing to show.
    auto plain = Page("Back,,,,Find");
    EXPECT_EQ(plain->spinner(), nullptr);
    plain->NavItemFlush();
    plain->NavItemStopFlush();
}

TEST_F(BasePageTest, TabAnswersFollowTheItemsImage) {
    auto withImage = Page("Back,,,,Find", "tab_x", false);
    EXPECT_EQ(withImage->tabImageName(), "tab_x");
    EXPECT_EQ(withImage->tabTitle(), "样本页");
    EXPECT_FALSE(withImage->tabImageTitle().has_value());
    auto without = Page("Back,,,,Find", "", false);
    EXPECT_EQ(without->tabImageName(), "tab_self");
    EXPECT_EQ(without->tabTitle(), "副标题");
    EXPECT_EQ(without->tabImageTitle(), "样本页");
    // Through the traditional display.
    core::ZavUtil::SetFTFlag(true);
    EXPECT_EQ(without->tabTitle(), "副標題");
}

}  // namespace
}  // namespace frametest
