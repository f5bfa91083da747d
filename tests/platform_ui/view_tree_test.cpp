// The view tree: geometry, stacking, tags, hit testing through transforms
// and the coalesced layout and display pass.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/pass_tally.h"
#include "ui/test_driver.h"
#include "ui/view.h"

namespace {

using namespace ui;

// Counts its layout and drawing passes.
class CountingView : public View {
public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    void drawRect(const Rect&) override { ++draws; }
    int layouts = 0;
    int draws = 0;
};

TEST(ViewTree, FrameCenterBoundsAndTransformStayConsistent) {
    auto top = MakeView<View>(Rect(0, 0, 500, 500));
    auto v = MakeView<View>(Rect(10, 20, 100, 50));
    top->addSubview(v);
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
    // A quarter turn keeps the center; the frame is the turned box.
    v->setTransform(AffineTransform::Rotation(M_PI / 2));
    EXPECT_EQ(v->frame(), Rect(35, -5, 50, 100));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
    v->setTransform(AffineTransform::Scale(2, 2));
    EXPECT_EQ(v->frame(), Rect(-40, -5, 200, 100));
    // The bounds' origin scrolls the content, not the view.
    v->setTransform(AffineTransform::Identity());
    v->setBounds(Rect(0, 30, 100, 50));
    EXPECT_EQ(v->frame(), Rect(10, 20, 100, 50));
    auto child = MakeView<View>(Rect(0, 30, 10, 10));
    v->addSubview(child);
    EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), (Point{10, 20}));
}

TEST(ViewTree, StackingOrderAndTags) {
    auto root = MakeView<View>(Rect(0, 0, 100, 100));
    auto a = MakeView<View>(), b = MakeView<View>(), c = MakeView<View>();
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubviewBelow(c, a.get());
    auto order = [&] {
        std::string s;
        for (auto& v : root->subviews()) s += std::to_string(v->tag());
        return s;
    };
    EXPECT_EQ(order(), "312");
    root->bringSubviewToFront(c.get());
    EXPECT_EQ(order(), "123");
    root->sendSubviewToBack(b.get());
    EXPECT_EQ(order(), "213");
    root->exchangeSubviewAtIndex(0, 2);
    EXPECT_EQ(order(), "312");
    // Adding again moves a view to the top; adding elsewhere moves it there.
    root->addSubview(c);
    EXPECT_EQ(order(), "123");
    auto deep = MakeView<View>();
    deep->setTag(7);
    a->addSubview(deep);
    EXPECT_EQ(root->viewWithTag(7), deep.get());
    EXPECT_EQ(root->viewWithTag(99), nullptr);
    b->addSubview(deep);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(deep->superview(), b.get());
    // A view cannot take its own ancestor as a subview.
    deep->addSubview(root);
    EXPECT_EQ(root->superview(), nullptr);
    deep->removeFromSuperview();
    EXPECT_EQ(root->viewWithTag(7), nullptr);
}

TEST(ViewTree, HitTestingInvertsTransformsAndHonoursSwitches) {
    auto root = MakeView<View>(Rect(0, 0, 400, 400));
    // A list turned a quarter turn: 200 wide, 100 high, shown upright at
    // (150..250, 50..250).
    auto turned = MakeView<View>(Rect(100, 100, 200, 100));
    turned->setTransform(AffineTransform::Rotation(M_PI / 2));
    auto firstRow = MakeView<View>(Rect(0, 0, 50, 100));  // the turned list's first 50 points
    turned->addSubview(firstRow);
    root->addSubview(turned);
    // A scaled panel at the bottom left.
    auto scaled = MakeView<View>(Rect(0, 300, 100, 100));
    scaled->setTransform(AffineTransform::Scale(0.5, 0.5));  // shown at (25..75, 325..375)
    auto inner = MakeView<View>(Rect(0, 0, 10, 10));         // shown at (25..30, 325..330)
    scaled->addSubview(inner);
    root->addSubview(scaled);

    struct Case {
        Point p;
        View* expected;
    } cases[] = {
        {{200, 60}, firstRow.get()},  // the turned list's first rows are at its top
        {{200, 140}, turned.get()},
        {{120, 150}, root.get()},  // inside the unturned frame, outside the turned one
        {{27, 327}, inner.get()},
        {{50, 350}, scaled.get()},
        {{10, 310}, root.get()},  // the scaled panel's unscaled corner
    };
    for (const Case& c : cases) EXPECT_EQ(root->hitTest(c.p, nullptr), c.expected) << ToString(c.p);
    // The point in the turned list's own coordinates.
    Point local = turned->convertPointFromView({200, 60}, nullptr);
    EXPECT_NEAR(local.x, 10, 1e-9);
    EXPECT_NEAR(local.y, 50, 1e-9);

    // Hidden, untouchable and transparent views are passed over.
    firstRow->setHidden(true);
    EXPECT_EQ(root->hitTest({200, 60}, nullptr), turned.get());
    turned->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({200, 60}, nullptr), root.get());
    inner->setAlpha(0);
    EXPECT_EQ(root->hitTest({27, 327}, nullptr), scaled.get());
    // Points outside a view miss its subviews even when they stick out.
    auto sticking = MakeView<View>(Rect(90, 0, 50, 10));
    scaled->addSubview(sticking);
    EXPECT_EQ(root->hitTest({100, 326}, nullptr), root.get());
}

TEST(ViewTree, LayoutAndDisplayRunOncePerRunLoopTurn) {
    TestDriver driver;
    auto root = MakeView<CountingView>();
    auto child = MakeView<CountingView>(Rect(0, 0, 50, 50));
    root->addSubview(child);
    driver.setRootView(root);
    driver.RunTurn();
    EXPECT_EQ(root->layouts, 1);
    EXPECT_EQ(child->layouts, 1);
    driver.Render();
    EXPECT_EQ(root->draws, 1);
    EXPECT_EQ(child->draws, 1);

    int passes = driver.passCount();
    for (int i = 0; i < 5; ++i) {
        child->setNeedsLayout();
        child->setNeedsDisplay();
        root->setNeedsLayout();
    }
    EXPECT_EQ(child->layouts, 1);  // nothing runs before the turn
    driver.RunTurn();
    EXPECT_EQ(driver.passCount(), passes + 1);
    EXPECT_EQ(child->layouts, 2);
    EXPECT_EQ(root->layouts, 2);
    driver.Render();
    driver.Render();
    // Only the view that asked draws again, once.
    EXPECT_EQ(child->draws, 2);
    EXPECT_EQ(root->draws, 1);

    // A new size lays out and redraws; a move does neither for the view.
    child->setFrame(Rect(10, 10, 60, 60));
    driver.Render();
    EXPECT_EQ(child->layouts, 3);
    EXPECT_EQ(child->draws, 3);
    child->setCenter({100, 100});
    driver.Render();
    EXPECT_EQ(child->layouts, 3);
    EXPECT_EQ(child->draws, 3);

    // A view outside any host asks for nothing to run.
    auto loose = MakeView<CountingView>(Rect(0, 0, 5, 5));
    loose->setNeedsLayout();
    driver.RunTurn();
    EXPECT_EQ(loose->layouts, 0);
}

// Lays out a view of its own when it is laid out: marks it during the
// pass, as a screen's layout may mark views it has passed already.
class TreeMarkingView : public CountingView {
public:
    using CountingView::CountingView;
    void layoutSubviews() override {
        ++layouts;
        if (mark) mark->setNeedsLayout();
    }
    View* mark = nullptr;
};

TEST(ViewTree, ThePassReachesEveryMarkedViewWhereverItWasMarked) {
    // A pass walks down only the branches that hold a marked view: each
    // way of marking must leave the branch known up to the root.
    TestDriver driver;
    auto root = MakeView<CountingView>();
    std::shared_ptr<CountingView> branch[2], leaf[2];
    for (int i = 0; i < 2; ++i) {
        branch[i] = MakeView<CountingView>(Rect(0, 100.0 * i, 300, 90));
        auto middle = MakeView<View>(Rect(0, 0, 300, 90));
        leaf[i] = MakeView<CountingView>(Rect(0, 0, 20, 20));
        middle->addSubview(leaf[i]);
        branch[i]->addSubview(middle);
        root->addSubview(branch[i]);
    }
    driver.setRootView(root);
    driver.RunTurn();
    ASSERT_EQ(leaf[0]->layouts, 1);
    ASSERT_EQ(leaf[1]->layouts, 1);

    // Marked in place, deep in one branch: that view alone.
    leaf[1]->setNeedsLayout();
    driver.RunTurn();
    EXPECT_EQ(leaf[1]->layouts, 2);
    EXPECT_EQ(leaf[0]->layouts, 1);
    EXPECT_EQ(branch[1]->layouts, 1);

    // Marked while out of the tree, then added deep into it.
    auto loose = MakeView<CountingView>(Rect(0, 0, 5, 5));
    auto holder = MakeView<View>(Rect(0, 0, 5, 5));
    holder->addSubview(loose);
    driver.RunTurn();
    EXPECT_EQ(loose->layouts, 0);
    leaf[0]->addSubview(holder);
    driver.RunTurn();
    EXPECT_EQ(loose->layouts, 1);

    // Marked, then moved to the other branch before the pass.
    loose->setNeedsLayout();
    leaf[1]->addSubview(loose);
    driver.RunTurn();
    EXPECT_EQ(loose->layouts, 2);

    // Marked during the pass by a view laid out after it (the first
    // branch has been passed when the second lays itself out): laid out
    // once more, by the next pass at the latest, and no more after.
    const int before = leaf[0]->layouts;
    auto marker = MakeView<TreeMarkingView>(Rect(0, 0, 5, 5));
    marker->mark = leaf[0].get();
    branch[1]->addSubview(marker);
    for (int turn = 0; turn < 3; ++turn) driver.RunTurn();
    EXPECT_EQ(marker->layouts, 1);
    EXPECT_EQ(leaf[0]->layouts, before + 1);
}

TEST(ViewTree, DumpAndFindByTagClassAndText) {
    TestDriver driver(kScreen4Inch, 1);
    auto root = MakeView<View>();
    auto a = MakeView<View>(Rect(1, 2, 3, 4));
    a->setTag(5);
    a->setAlpha(0.5);
    auto b = MakeView<CountingView>(Rect(0, 0, 10, 10));
    b->setHidden(true);
    a->addSubview(b);
    root->addSubview(a);
    driver.setRootView(root);
    EXPECT_EQ(driver.DumpTree(),
              "View (0,0,320,568)\n"
              "  View (1,2,3,4) tag=5 alpha=0.5\n"
              "    View (0,0,10,10) hidden\n");
    EXPECT_EQ(driver.FindByTag(5), a.get());
    EXPECT_EQ(driver.FindByClass("View").size(), 3u);
    EXPECT_EQ(driver.FindByText("nothing"), nullptr);
}

// A view that asks again from its own layout or drawing, a given number of
// times (-1: every time).
class AskingView : public View {
public:
    AskingView(const char* name, int layoutAsks, int drawAsks)
        : View(Rect(0, 0, 40, 40)), m_name(name), m_layoutAsks(layoutAsks), m_drawAsks(drawAsks) {}
    std::string className() const override { return m_name; }
    void layoutSubviews() override {
        if (m_layoutAsks != 0) {
            if (m_layoutAsks > 0) --m_layoutAsks;
            setNeedsLayout();
        }
    }
    void drawRect(const Rect&) override {
        if (m_drawAsks != 0) {
            if (m_drawAsks > 0) --m_drawAsks;
            setNeedsDisplay();
        }
    }

private:
    std::string m_name;
    int m_layoutAsks, m_drawAsks;
};

// The rest check runs only the passes the tree asks for: a tree that asks
// a few times comes to rest, one that asks on every pass does not and the
// report names the view, by what it did.
TEST(ViewTree, PassesComeToRestOrNameTheViewThatKeepsAsking) {
    struct Case {
        const char* name;
        int layoutAsks, drawAsks;
        bool atRest;
        const char* named;  // in the report of the last pass
    };
    const Case cases[] = {
        {"Quiet", 0, 0, true, ""},
        {"TwiceLaidOut", 2, 0, true, ""},
        {"TwiceDrawn", 0, 2, true, ""},
        {"LaysOutForEver", -1, 0, false, "laid out LaysOutForEver and drew nothing"},
        {"DrawsForEver", 0, -1, false, "laid out nothing and drew DrawsForEver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDriver driver;
        auto root = MakeView<View>();
        root->addSubview(std::make_shared<AskingView>(c.name, c.layoutAsks, c.drawAsks));
        driver.setRootView(root);
        const RestReport rest = RunPassesToRest();
        EXPECT_EQ(rest.atRest, c.atRest) << rest.Describe();
        if (c.atRest) {
            EXPECT_LT(rest.passes, kRestPasses);
            // Once at rest the run loop has no pass left to run.
            const RestReport again = RunPassesToRest();
            EXPECT_EQ(again.passes, 0) << again.Describe();
        } else {
            EXPECT_EQ(rest.passes, kRestPasses);
            EXPECT_NE(rest.Describe().find(c.named), std::string::npos) << rest.Describe();
        }
    }
    // A tally counts what the views did while it was open, inner ones for
    // the outer ones too.
    TestDriver driver;
    auto root = MakeView<CountingView>();
    driver.setRootView(root);
    PassTally outer;
    {
        PassTally inner;
        driver.RunTurn();
        driver.Render();
        EXPECT_EQ(inner.layouts(), 1);
        EXPECT_EQ(inner.draws(), 1);
        EXPECT_EQ(inner.laidOut().at("View"), 1);
    }
    root->setNeedsLayout();
    driver.RunTurn();
    EXPECT_EQ(outer.layouts(), 2);
    EXPECT_EQ(outer.draws(), 1);
}

}  // namespace
