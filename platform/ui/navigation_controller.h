// A navigation controller: a stack of screens under a navigation bar. The
// bar shows the top screen's title (or title view) and its left and right
// buttons; where the top screen has no left button and is not the root, a
// back button pops it. Escape is the back button of a pushed screen (the
// bar's left button when the bar shows one, else a pop), and the left button
// of the root screen of a presented stack. Pushing slides the new screen in from the right,
// popping slides the top screen out to the right, over the transition
// duration on the clock seam. A push or pop while another is under way
// first finishes the one under way.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/view_controller.h"

namespace ui {

class NavigationBar : public View {
public:
    NavigationBar();
    std::string className() const override { return "NavigationBar"; }
    void layoutSubviews() override;
    Label& titleLabel() { return *m_title; }
    // Shows an item's title, title view and buttons; back is the title of
    // a back button, empty for none.
    void Show(const NavigationItem& item, const std::string& back, std::function<void()> onBack);
    Button* leftButton() const { return m_left.get(); }
    Button* rightButton() const { return m_right.get(); }
    // The views an item brought in place of its buttons (nullptr when none).
    View* leftCustomView() const { return m_leftCustom.get(); }
    View* rightCustomView() const { return m_rightCustom.get(); }

    // The bar lies under the status bar.
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kBarHeight = 44;
    // The least room between a title view and a custom item beside it.
    static constexpr double kTitleViewGap = 6;

private:
    std::shared_ptr<Label> m_title;
    ViewPtr m_titleView;
    // The title view's own width (0: made unsized), and the width the bar
    // narrowed it to (-1 while it has its own).
    double m_titleViewWidth = 0;
    double m_titleViewNarrowedTo = -1;
    std::shared_ptr<Button> m_left;
    std::shared_ptr<Button> m_right;
    // The items' own views, when they bring one.
    ViewPtr m_leftCustom;
    ViewPtr m_rightCustom;
};

class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Answers the popped screen; nothing at the root.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* target,
                                                                     bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                            bool animated);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    ViewController* topViewController() const;

    NavigationBar& navigationBar();
    // A bar of the screens' own kind (a subclass) in place of the plain
    // one; set before the view loads.
    void setNavigationBar(std::shared_ptr<NavigationBar> bar);
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden);
    // Whether a push or pop is animating.
    bool isTransitioning() const { return static_cast<bool>(m_finish); }

    // Shows the top screen's item again (after it changed).
    void UpdateBar();

    // What a pushed screen without a left button of its own shows to go
    // back: the item this makes for the pop action, made once per screen
    // while it is on the stack. Unset, the bar shows its plain back button
    // titled with the screen below.
    using BackItemMaker = std::function<std::shared_ptr<BarButtonItem>(std::function<void()> back)>;
    void setBackItemMaker(BackItemMaker maker);

    // Told before each push, pop or new stack shows its top screen (the
    // stack already changed), with the animated flag asked for. Not told
    // when a change leaves the top screen where it was.
    std::function<void(NavigationController&, ViewController& shown, bool animated)>
        willShowViewController;
    // Told as each push, pop or replacement of the stack starts (a tab
    // container hides or shows its bar by the new stack).
    std::function<void(NavigationController&)> didChangeStack;

    void loadView() override;
    void viewWillLayoutSubviews() override;
    bool keyCommand(const KeyEvent& key) override;

protected:
    std::vector<ViewController*> VisibleChildren() const override;

private:
    // Replaces the shown screen by the stack's top, sliding from the right
    // (forward) or to the right.
    void Transition(std::shared_ptr<ViewController> from, bool forward, bool animated);
    void FinishTransition();
    Rect ContentFrame() const;

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    ViewPtr m_content;
    bool m_barHidden = false;
    BackItemMaker m_backItemMaker;
    // The back items made, by the screen that shows them.
    std::vector<std::pair<const ViewController*, std::shared_ptr<BarButtonItem>>> m_backItems;
    std::function<void()> m_finish;
    uint64_t m_transition = 0;
};

}  // namespace ui
