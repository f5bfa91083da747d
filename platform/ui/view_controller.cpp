#include "ui/view_controller.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "ui/navigation_controller.h"
#include "ui/root_host.h"
#include "ui/tab_bar_controller.h"

namespace ui {

namespace {

std::map<const RootHost*, ViewControllerPtr>& Roots() {
    static std::map<const RootHost*, ViewControllerPtr> roots;
    return roots;
}

// Each loaded view's controller, for the keys a view leaves to it.
std::unordered_map<const View*, ViewController*>& Owners() {
    static std::unordered_map<const View*, ViewController*> owners;
    return owners;
}

void SetOwner(const View* view, ViewController* owner) {
    if (!view) return;
    if (owner)
        Owners()[view] = owner;
    else
        Owners().erase(view);
}

}  // namespace

void ControllerView::layoutSubviews() {
    if (!m_owner) return;
    m_owner->viewWillLayoutSubviews();
    m_owner->viewDidLayoutSubviews();
}

ViewController::ViewController() = default;

ViewController::~ViewController() {
    if (auto* cv = dynamic_cast<ControllerView*>(m_view.get())) cv->Disown();
    if (OwnerOf(m_view.get()) == this) SetOwner(m_view.get(), nullptr);
    for (auto& child : m_children) child->m_parent = nullptr;
    if (m_presented) m_presented->m_presenting = nullptr;
}

void ViewController::LoadViewOnce() {
    loadView();
    if (!m_view) m_view = std::make_shared<ControllerView>(this);
    SetOwner(m_view.get(), this);
    viewDidLoad();
}

ViewController* ViewController::OwnerOf(const View* view) {
    auto it = Owners().find(view);
    return it == Owners().end() ? nullptr : it->second;
}

View* ViewController::view() {
    if (!m_view) LoadViewOnce();
    return m_view.get();
}

ViewPtr ViewController::viewPtr() {
    view();
    return m_view;
}

void ViewController::setView(ViewPtr view) {
    if (auto* cv = dynamic_cast<ControllerView*>(m_view.get())) cv->Disown();
    if (OwnerOf(m_view.get()) == this) SetOwner(m_view.get(), nullptr);
    m_view = std::move(view);
    SetOwner(m_view.get(), this);
}

void ViewController::loadView() {
    auto v = std::make_shared<ControllerView>(this);
    // The screen's size, upright (a phone's screens load upright whichever
    // way it is held), unless a root screen was given its host's.
    Size size = m_loadSize;
    if (size.width <= 0 || size.height <= 0) size = UprightScreenSize();
    v->setFrame(Rect({0, 0}, size));
    v->setBackgroundColor(Color::White());
    m_view = std::move(v);
}

void ViewController::setTitle(const std::string& title) {
    m_title = title;
    m_navigationItem.title = title;
    if (auto* nav = navigationController()) nav->UpdateBar();
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* tab = dynamic_cast<TabBarController*>(p)) return tab;
    return nullptr;
}

void ViewController::AddChild(std::shared_ptr<ViewController> child) {
    if (!child || child->m_parent == this) return;
    if (child->m_parent) child->m_parent->RemoveChild(child.get());
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void ViewController::RemoveChild(ViewController* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const ViewControllerPtr& c) { return c.get() == child; });
    if (it == m_children.end()) return;
    (*it)->m_parent = nullptr;
    m_children.erase(it);
}

void ViewController::BeginAppearanceTransition(bool appearing, bool animated) {
    // A call that changes nothing (appearing while on the screen) is
    // dropped, so that no screen hears of one move twice.
    if (appearing && isVisible()) return;
    if (!appearing && !isVisible()) return;
    view();
    m_appearance = appearing ? Appearance::kAppearing : Appearance::kDisappearing;
    m_appearanceAnimated = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (ViewController* child : VisibleChildren())
        child->BeginAppearanceTransition(appearing, animated);
}

void ViewController::EndAppearanceTransition() {
    bool animated = m_appearanceAnimated;
    if (m_appearance == Appearance::kAppearing) {
        m_appearance = Appearance::kAppeared;
        viewDidAppear(animated);
    } else if (m_appearance == Appearance::kDisappearing) {
        m_appearance = Appearance::kDisappeared;
        viewDidDisappear(animated);
    } else {
        return;
    }
    for (ViewController* child : VisibleChildren()) child->EndAppearanceTransition();
}

void ViewController::SetRootViewController(RootHost& host, ViewControllerPtr controller) {
    ClearRootViewController(host);
    if (!controller) return;
    Roots()[&host] = controller;
    // The root view holds the controller's view and what is presented over
    // it.
    auto root = std::make_shared<View>();
    host.setRootView(root);
    // A root screen loads at the screen's size: what viewDidLoad lays out
    // (a launch image chosen by height) fits the screen it shows on.
    controller->m_loadSize = root->bounds().size;
    View* v = controller->view();
    v->setFrame(root->bounds());
    // It fills the screen at every size the screen takes.
    v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    controller->BeginAppearanceTransition(true, false);
    root->addSubview(controller->viewPtr());
    controller->EndAppearanceTransition();
}

void ViewController::ClearRootViewController(RootHost& host) {
    auto it = Roots().find(&host);
    if (it == Roots().end()) return;
    ViewControllerPtr old = it->second;
    Roots().erase(it);
    // What is presented goes first, from the top.
    std::vector<ViewController*> chain;
    for (ViewController* c = old.get(); c; c = c->m_presented.get()) chain.push_back(c);
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
        (*c)->BeginAppearanceTransition(false, false);
        (*c)->EndAppearanceTransition();
        if ((*c)->m_presented) {
            (*c)->m_presented->m_presenting = nullptr;
            (*c)->m_presented.reset();
        }
    }
    host.setRootView(nullptr);
}

ViewController* ViewController::RootViewControllerOf(const RootHost& host) {
    auto it = Roots().find(&host);
    return it == Roots().end() ? nullptr : it->second.get();
}

void ViewController::presentViewController(ViewControllerPtr controller, bool animated,
                                           std::function<void()> completion) {
    // The top of the containers presents, as the whole screen is covered.
    ViewController* presenter = this;
    while (presenter->m_parent) presenter = presenter->m_parent;
    if (!controller || presenter->m_presented || presenter->m_transitioning ||
        !presenter->isVisible() || controller->m_presenting || !presenter->m_view)
        return;
    View* root = presenter->m_view->rootView();
    presenter->m_presented = controller;
    controller->m_presenting = presenter;

    Rect full = root->bounds();
    View* v = controller->view();
    presenter->BeginAppearanceTransition(false, animated);
    controller->BeginAppearanceTransition(true, animated);
    v->setFrame(animated ? full.Offset(0, full.height()) : full);
    v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    root->addSubview(controller->viewPtr());
    presenter->m_transitioning = true;
    auto finish = [weak = presenter->weak_from_this(), controller,
                   completion = std::move(completion)](bool) {
        ViewControllerPtr presenter = weak.lock();
        if (!presenter) return;  // gone before the animation ended
        presenter->m_transitioning = false;
        // The covered screen stops drawing until it shows again.
        if (presenter->m_view) presenter->m_view->setHidden(true);
        presenter->EndAppearanceTransition();
        controller->EndAppearanceTransition();
        if (completion) completion();
    };
    View::animate(
        animated ? kTransitionDuration : 0, [&] { v->setFrame(full); }, std::move(finish));
}

void ViewController::dismissViewControllerAnimated(bool animated,
                                                   std::function<void()> completion) {
    ViewController* presenter = m_presented ? this : m_presenting;
    if (!presenter) {
        // A child of a presented container dismisses its container.
        ViewController* top = this;
        while (top->m_parent) top = top->m_parent;
        presenter = top->m_presenting;
    }
    if (!presenter || !presenter->m_presented || presenter->m_transitioning) return;
    ViewControllerPtr presented = presenter->m_presented;
    // Something presented over the presented screen goes with it.
    if (presented->m_presented) presented->dismissViewControllerAnimated(false);
    View* v = presented->view();
    Rect full = v->frame();
    presented->BeginAppearanceTransition(false, animated);
    if (presenter->m_view) presenter->m_view->setHidden(false);
    presenter->BeginAppearanceTransition(true, animated);
    presenter->m_transitioning = true;
    auto finish = [weak = presenter->weak_from_this(), presented,
                   completion = std::move(completion)](bool) {
        ViewControllerPtr presenter = weak.lock();
        if (!presenter) return;
        presenter->m_transitioning = false;
        presented->viewPtr()->removeFromSuperview();
        presented->m_presenting = nullptr;
        presenter->m_presented.reset();
        presented->EndAppearanceTransition();
        presenter->EndAppearanceTransition();
        if (completion) completion();
    };
    View::animate(
        animated ? kTransitionDuration : 0, [&] { v->setFrame(full.Offset(0, full.height())); },
        std::move(finish));
}

}  // namespace ui
