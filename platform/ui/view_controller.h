// View controllers: a screen's controller owns its view, loads it on first
// use (loadView, then viewDidLoad) and is told when the view comes on and
// goes off the screen (viewWillAppear, viewDidAppear, viewWillDisappear,
// viewDidDisappear) and when it lays the view out (viewWillLayoutSubviews,
// viewDidLayoutSubviews). Containers (navigation and tab controllers) hand
// these calls on to the child that shows, after their own.
//
// Every transition, pushed, popped, presented or switched, calls in one
// order: the leaving screen's viewWillDisappear, the coming screen's
// viewWillAppear, then (after the animation, on the clock seam) the leaving
// screen's viewDidDisappear and the coming screen's viewDidAppear.
//
// A controller may present another modally: the presented screen slides up
// over the whole screen and covers the presenter until it is dismissed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/key_commands.h"
#include "ui/view.h"

namespace ui {

class NavigationController;
class TabBarController;
class RootHost;

// A button of a navigation bar: a title (or an image name) and an action.
struct BarButtonItem {
    std::string title;
    std::string imageName;
    std::function<void()> action;
    int tag = 0;
    // A view shown in place of the plain button (a picture button of the
    // screen's own); the title and action are then not used.
    ViewPtr customView;
};

// What a controller shows in a navigation bar when it is on top.
struct NavigationItem {
    std::string title;
    std::shared_ptr<BarButtonItem> leftBarButtonItem;
    std::shared_ptr<BarButtonItem> rightBarButtonItem;
    // A view in place of the title text.
    ViewPtr titleView;
    bool hidesBackButton = false;
};

// A controller hears the keys its view's tree leaves, after that tree and
// before the views behind it (key_commands.h).
class ViewController : public std::enable_shared_from_this<ViewController>,
                       public KeyCommandTarget {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, loaded on first use.
    View* view();
    ViewPtr viewPtr();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(ViewPtr view);

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    NavigationItem& navigationItem() { return m_navigationItem; }
    // Whether a container's bottom bar is to go away while this screen is
    // pushed on a navigation stack (the container reads it; off by default).
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }

    // Life cycle, for subclasses. loadView makes a plain view the size of
    // the screen (the key host's, upright).
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // The button Return presses at a desk when nothing in the screen took
    // the key (a field being edited leaves it unless its delegate acted on
    // it): the form's submit button. Not held; none by default.
    void setDefaultButton(const std::shared_ptr<Button>& button) { m_defaultButton = button; }
    std::shared_ptr<Button> defaultButton() const { return m_defaultButton.lock(); }

    // The controller whose view this is (nullptr when none).
    static ViewController* OwnerOf(const View* view);

    // The containers the controller is in (nullptr when none).
    ViewController* parentViewController() const { return m_parent; }
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
        return m_children;
    }

    // Modal presentation. Presenting while a presentation is shown, or from
    // a controller that is not on the screen, does nothing (the completion
    // does not run).
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presented, or this controller when it
    // was presented.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return m_presented.get(); }
    ViewController* presentingViewController() const { return m_presenting; }

    // Pop-ups (popup_presenter.cpp): a page centred over the whole screen
    // this controller's view is shown on (the root of its tree, whatever
    // container holds the controller), coming in and going out by an
    // animation type:
    //   0 fades; 1 comes up from the bottom and leaves at the top; 2 comes
    //   up from the bottom and goes back down; 3 comes down from the top
    //   and goes back up; 4 comes down from the top and leaves at the
    //   bottom; 5 comes from the left and goes back left; 6 comes from the
    //   left and leaves to the right; 7 comes from the right and leaves to
    //   the left; 8 comes from the right and goes back right.
    // Touches and keys outside the page reach nothing under it while it
    // shows, anywhere on the screen, at any size the screen takes. At each
    // new size of the screen the page is placed again in the middle, kept
    // whole (narrowed to the screen less its margins when it no longer
    // fits; a page as large as the screen, or flexible by its autoresizing
    // mask, follows the screen), and its controller lays it out. A second
    // pop-up while one shows is ignored. A pop-up presented from a pop-up
    // lies over the same view as the one it comes from.
    void presentPopupViewController(std::shared_ptr<ViewController> popup, int animationType);
    void dismissPopupViewControllerWithAnimationType(int animationType);
    ViewController* popupViewController() const { return m_popup.get(); }

    // Whether the view is on the screen (between viewWillAppear and
    // viewWillDisappear).
    bool isVisible() const {
        return m_appearance == Appearance::kAppearing || m_appearance == Appearance::kAppeared;
    }

    // Makes the controller the root of a host: its view fills the screen
    // and it appears. Clearing the host's root makes it disappear.
    static void SetRootViewController(RootHost& host, std::shared_ptr<ViewController> controller);
    static void ClearRootViewController(RootHost& host);
    static ViewController* RootViewControllerOf(const RootHost& host);

    // Appearance calls, for containers: they reach this controller and the
    // children that show (children after their parent).
    void BeginAppearanceTransition(bool appearing, bool animated);
    void EndAppearanceTransition();

    // The duration of the animated transitions, seconds.
    static constexpr double kTransitionDuration = 0.35;

protected:
    // The children that show now, for handing on appearance calls.
    virtual std::vector<ViewController*> VisibleChildren() const { return {}; }
    void AddChild(std::shared_ptr<ViewController> child);
    void RemoveChild(ViewController* child);
    // Calls of the view's layout pass.
    friend class ControllerView;

private:
    enum class Appearance { kDisappeared, kAppearing, kAppeared, kDisappearing };
    void LoadViewOnce();

    ViewPtr m_view;
    // The size a view made by the default loadView gets: the host's when
    // the controller becomes a host's root before its view is loaded; empty
    // for the screen's (the key host's, upright).
    Size m_loadSize;
    std::string m_title;
    NavigationItem m_navigationItem;
    bool m_hidesBottomBar = false;
    std::weak_ptr<Button> m_defaultButton;
    ViewController* m_parent = nullptr;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    ViewController* m_presenting = nullptr;
    Appearance m_appearance = Appearance::kDisappeared;
    bool m_appearanceAnimated = false;
    bool m_transitioning = false;
    std::shared_ptr<ViewController> m_popup;
    ViewPtr m_popupOverlay;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

// The plain view a controller makes: it tells its controller about layout.
class ControllerView : public View {
public:
    explicit ControllerView(ViewController* owner) : m_owner(owner) {}
    std::string className() const override { return "ControllerView"; }
    void layoutSubviews() override;
    void Disown() { m_owner = nullptr; }

private:
    ViewController* m_owner;
};

}  // namespace ui
