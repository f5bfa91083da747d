#include "ui/navigation_controller.h"

#include <algorithm>

namespace ui {

NavigationBar::NavigationBar() {
    setBackgroundColor(Color::FromWhite(0.97));
    m_title = MakeView<Label>();
    m_title->setTextAlignment(TextAlignment::kCenter);
    addSubview(m_title);
}

void NavigationBar::Show(const NavigationItem& item, const std::string& back,
                         std::function<void()> onBack) {
    m_title->setText(item.title);
    if (m_titleView) m_titleView->removeFromSuperview();
    m_titleView = item.titleView;
    m_titleViewWidth = 0;
    m_titleViewNarrowedTo = -1;
    m_title->setHidden(m_titleView != nullptr);
    if (m_titleView) addSubview(m_titleView);

    auto makeButton = [&](std::shared_ptr<Button>& button, const std::string& title,
                          std::function<void()> action) {
        if (button) button->removeFromSuperview();
        button.reset();
        if (!action && title.empty()) return;
        button = MakeView<Button>();
        button->setTitle(title, kControlStateNormal);
        button->setTitleColor(Color::FromRgb(0, 0.48, 1), kControlStateNormal);
        button->addTarget(
            [action](Button&) {
                if (action) action();
            },
            kControlEventTouchUpInside);
        addSubview(button);
    };
    auto showCustom = [&](ViewPtr& shown, const std::shared_ptr<BarButtonItem>& barItem) {
        if (shown) shown->removeFromSuperview();
        shown = barItem ? barItem->customView : nullptr;
        if (shown) addSubview(shown);
    };
    showCustom(m_leftCustom, item.leftBarButtonItem);
    showCustom(m_rightCustom, item.rightBarButtonItem);
    if (m_leftCustom) {
        makeButton(m_left, {}, {});
    } else if (item.leftBarButtonItem) {
        makeButton(m_left, item.leftBarButtonItem->title, item.leftBarButtonItem->action);
        m_left->setTag(item.leftBarButtonItem->tag);
    } else if (!back.empty() && !item.hidesBackButton) {
        makeButton(m_left, back, std::move(onBack));
    } else {
        makeButton(m_left, {}, {});
    }
    if (m_rightCustom) {
        makeButton(m_right, {}, {});
    } else if (item.rightBarButtonItem) {
        makeButton(m_right, item.rightBarButtonItem->title, item.rightBarButtonItem->action);
        m_right->setTag(item.rightBarButtonItem->tag);
    } else {
        makeButton(m_right, {}, {});
    }
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    double w = bounds().width();
    double top = kStatusBarHeight;
    Rect titleBox(80, top, std::max(0.0, w - 160), kBarHeight);
    m_title->setFrame(titleBox);
    if (m_left) m_left->setFrame(Rect(8, top, 70, kBarHeight));
    if (m_right) m_right->setFrame(Rect(w - 78, top, 70, kBarHeight));
    // Custom views keep their size, centred on the bar's height.
    if (m_leftCustom) {
        Size s = m_leftCustom->bounds().size;
        m_leftCustom->setFrame(Rect(8, top + (kBarHeight - s.height) / 2, s.width, s.height));
    }
    if (m_rightCustom) {
        Size s = m_rightCustom->bounds().size;
        m_rightCustom->setFrame(
            Rect(w - 8 - s.width, top + (kBarHeight - s.height) / 2, s.width, s.height));
    }
    if (m_titleView) {
        // The width the title view's owner gave it: what it has unless the
        // bar narrowed it, so that a bar grown again (a window made larger)
        // gives it back. A title view made without a width gets the room
        // between the buttons, as a bar sizes a title it was given unsized.
        Rect b = m_titleView->bounds();
        if (b.width() != m_titleViewNarrowedTo) m_titleViewWidth = b.width();
        const double wanted = m_titleViewWidth > 0 ? m_titleViewWidth : titleBox.width();
        // Centred on the bar, but never under the items at its sides: a
        // view too wide for the middle moves aside into the free room, and
        // one wider than that room is narrowed to it.
        double from = 0, to = w;
        if (m_leftCustom)
            from = m_leftCustom->frame().MaxX() + kTitleViewGap;
        else if (m_left)
            from = m_left->frame().MaxX();
        if (m_rightCustom)
            to = m_rightCustom->frame().x() - kTitleViewGap;
        else if (m_right)
            to = m_right->frame().x();
        const double width = wanted > to - from && to > from ? to - from : wanted;
        m_titleViewNarrowedTo = width != m_titleViewWidth ? width : -1;
        if (width != b.width()) {
            m_titleView->setBounds(Rect(b.x(), b.y(), width, b.height()));
            b = m_titleView->bounds();
        }
        Point centre = titleBox.Center();
        if (to > from) centre.x = std::clamp(centre.x, from + b.width() / 2, to - b.width() / 2);
        if (m_titleView->center() != centre) m_titleView->setCenter(centre);
    }
}

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) {
        AddChild(root);
        m_stack.push_back(std::move(root));
    }
}

NavigationController::~NavigationController() = default;

void NavigationController::setNavigationBar(std::shared_ptr<NavigationBar> bar) {
    if (isViewLoaded() || !bar) return;
    m_bar = std::move(bar);
}

void NavigationController::loadView() {
    ViewController::loadView();
    if (!m_bar) m_bar = MakeView<NavigationBar>();
    m_content = MakeView<View>();
    m_content->setClipsToBounds(true);
    view()->addSubview(m_content);
    view()->addSubview(m_bar);
    if (ViewController* top = topViewController()) {
        top->view()->setFrame(ContentFrame());
        m_content->addSubview(top->viewPtr());
    }
    UpdateBar();
}

NavigationBar& NavigationController::navigationBar() {
    view();
    return *m_bar;
}

Rect NavigationController::ContentFrame() const { return Rect({0, 0}, m_content->bounds().size); }

void NavigationController::viewWillLayoutSubviews() {
    Rect b = view()->bounds();
    double barHeight = NavigationBar::kStatusBarHeight + NavigationBar::kBarHeight;
    m_bar->setHidden(m_barHidden);
    m_bar->setFrame(Rect(0, 0, b.width(), barHeight));
    double top = m_barHidden ? 0 : barHeight;
    m_content->setFrame(Rect(0, top, b.width(), std::max(0.0, b.height() - top)));
    if (!isTransitioning())
        if (ViewController* t = topViewController()) t->view()->setFrame(ContentFrame());
}

void NavigationController::setNavigationBarHidden(bool hidden) {
    m_barHidden = hidden;
    view()->setNeedsLayout();
    viewWillLayoutSubviews();
}

ViewController* NavigationController::topViewController() const {
    return m_stack.empty() ? nullptr : m_stack.back().get();
}

std::vector<ViewController*> NavigationController::VisibleChildren() const {
    if (ViewController* top = topViewController()) return {top};
    return {};
}

void NavigationController::UpdateBar() {
    if (!m_bar) return;
    ViewController* top = topViewController();
    if (!top) {
        m_bar->Show(NavigationItem{}, {}, {});
        return;
    }
    std::string back;
    if (m_stack.size() > 1) {
        back = m_stack[m_stack.size() - 2]->navigationItem().title;
        if (back.empty()) back = "Back";
    }
    // Back items of screens that left the stack go with them.
    std::erase_if(m_backItems, [this](const auto& made) {
        return std::none_of(m_stack.begin(), m_stack.end(),
                            [&](const auto& c) { return c.get() == made.first; });
    });
    const NavigationItem& own = top->navigationItem();
    if (m_backItemMaker && m_stack.size() > 1 && !own.leftBarButtonItem && !own.hidesBackButton) {
        auto made = std::find_if(m_backItems.begin(), m_backItems.end(),
                                 [top](const auto& m) { return m.first == top; });
        if (made == m_backItems.end()) {
            m_backItems.emplace_back(top,
                                     m_backItemMaker([this] { popViewControllerAnimated(true); }));
            made = m_backItems.end() - 1;
        }
        if (made->second) {
            NavigationItem item = own;
            item.leftBarButtonItem = made->second;
            m_bar->Show(item, back, [this] { popViewControllerAnimated(true); });
            return;
        }
    }
    m_bar->Show(own, back, [this] { popViewControllerAnimated(true); });
}

void NavigationController::setBackItemMaker(BackItemMaker maker) {
    m_backItemMaker = std::move(maker);
    m_backItems.clear();
    UpdateBar();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    FinishTransition();
    std::shared_ptr<ViewController> from = m_stack.empty() ? nullptr : m_stack.back();
    AddChild(controller);
    m_stack.push_back(std::move(controller));
    Transition(std::move(from), true, animated);
}

namespace {

// The button a tap on a bar's left item presses: the item's own view, or
// the first button in it.
Button* PressableIn(View* view) {
    if (view == nullptr || view->isHidden() || !view->isUserInteractionEnabled()) return nullptr;
    if (auto* button = dynamic_cast<Button*>(view)) return button->isEnabled() ? button : nullptr;
    for (const ViewPtr& sub : view->subviews())
        if (Button* button = PressableIn(sub.get())) return button;
    return nullptr;
}

}  // namespace

bool NavigationController::keyCommand(const KeyEvent& key) {
    if (key.code != KeyCode::kEscape || m_stack.empty()) return false;
    const bool pushed = m_stack.size() > 1;
    // At the root of a stack in a tab the left button is the screen's own
    // (a menu), not a way back.
    if (!pushed && presentingViewController() == nullptr) return false;
    if (m_bar && !m_barHidden) {
        Button* back = PressableIn(m_bar->leftCustomView());
        if (back == nullptr) back = PressableIn(m_bar->leftButton());
        if (back != nullptr) {
            back->sendActionsForControlEvents(kControlEventTouchUpInside);
            return true;
        }
    }
    if (!pushed) return false;
    popViewControllerAnimated(true);
    return true;
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (m_stack.size() < 2) return nullptr;
    FinishTransition();
    std::shared_ptr<ViewController> from = m_stack.back();
    m_stack.pop_back();
    Transition(from, false, animated);
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const ViewController* target, bool animated) {
    auto it = std::find_if(m_stack.begin(), m_stack.end(),
                           [&](const auto& c) { return c.get() == target; });
    if (it == m_stack.end() || it + 1 == m_stack.end()) return {};
    FinishTransition();
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    m_stack.erase(it + 1, m_stack.end());
    // Screens between the target and the top leave without showing.
    for (size_t i = 0; i + 1 < popped.size(); ++i) RemoveChild(popped[i].get());
    Transition(popped.back(), false, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (m_stack.empty()) return {};
    return popToViewController(m_stack.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> list,
                                              bool animated) {
    FinishTransition();
    std::shared_ptr<ViewController> from = m_stack.empty() ? nullptr : m_stack.back();
    for (auto& old : m_stack)
        if (old != from && std::find(list.begin(), list.end(), old) == list.end())
            RemoveChild(old.get());
    m_stack.clear();
    for (auto& c : list) {
        if (!c || std::find(m_stack.begin(), m_stack.end(), c) != m_stack.end()) continue;
        AddChild(c);
        m_stack.push_back(c);
    }
    if (from == (m_stack.empty() ? nullptr : m_stack.back())) {
        UpdateBar();
        return;
    }
    bool forward = !from || std::find(m_stack.begin(), m_stack.end(), from) != m_stack.end();
    Transition(std::move(from), forward, animated);
}

void NavigationController::Transition(std::shared_ptr<ViewController> from, bool forward,
                                      bool animated) {
    std::shared_ptr<ViewController> to = m_stack.empty() ? nullptr : m_stack.back();
    bool inStack = from && std::find(m_stack.begin(), m_stack.end(), from) != m_stack.end();
    // The stack already holds its new screens when the owner hears of the
    // coming one, with the animated flag the caller asked for.
    if (to && willShowViewController) willShowViewController(*this, *to, animated);
    if (!isViewLoaded()) {
        // Nothing shows yet: the view picks the top up when it loads.
        if (from && !inStack) RemoveChild(from.get());
        return;
    }
    // The coming screen loads before anyone hears of the move, and before
    // the bar shows the item its viewDidLoad set up.
    if (to) to->view();
    UpdateBar();
    // The owner may have resized this view as it heard of the move (a tab
    // bar that hides for the coming screen): the content area takes its new
    // size before the coming screen is placed in it, or the screen would
    // keep the old size until the transition ends.
    view()->layoutIfNeeded();
    if (didChangeStack) didChangeStack(*this);
    bool visible = isVisible();
    animated = animated && visible;
    Rect frame = ContentFrame();
    double w = frame.width();
    if (from && visible) from->BeginAppearanceTransition(false, animated);
    if (to) {
        if (visible) to->BeginAppearanceTransition(true, animated);
        to->view()->setFrame(animated && forward ? frame.Offset(w, 0) : frame);
        if (forward || !from)
            m_content->addSubview(to->viewPtr());
        else
            m_content->insertSubviewBelow(to->viewPtr(), from->view());
    }
    uint64_t id = ++m_transition;
    m_finish = [this, from, to, inStack, visible] {
        m_finish = nullptr;
        if (from) {
            if (from->isViewLoaded()) from->view()->removeFromSuperview();
            if (visible) from->EndAppearanceTransition();
            if (!inStack) RemoveChild(from.get());
        }
        if (to) {
            to->view()->setFrame(ContentFrame());
            if (visible) to->EndAppearanceTransition();
        }
    };
    if (!animated) {
        FinishTransition();
        return;
    }
    std::weak_ptr<ViewController> self = weak_from_this();
    View::animate(
        kTransitionDuration,
        [&] {
            if (forward) {
                if (to) to->view()->setFrame(frame);
                if (from) from->view()->setFrame(frame.Offset(-w / 3, 0));
            } else if (from) {
                from->view()->setFrame(frame.Offset(w, 0));
            }
        },
        [self, this, id](bool) {
            if (self.lock() && id == m_transition) FinishTransition();
        });
}

void NavigationController::FinishTransition() {
    if (m_finish) {
        auto finish = std::move(m_finish);
        m_finish = nullptr;
        finish();
    }
}

}  // namespace ui
