#include "ui/tab_bar_controller.h"

#include <algorithm>

namespace ui {

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

void TabBarController::loadView() {
    ViewController::loadView();
    m_content = MakeView<View>();
    m_content->setClipsToBounds(true);
    m_bar = MakeView<View>();
    m_bar->setBackgroundColor(Color::FromWhite(0.97));
    view()->addSubview(m_content);
    view()->addSubview(m_bar);
    RebuildButtons();
    if (ViewController* c = selectedViewController()) m_content->addSubview(c->viewPtr());
}

View& TabBarController::tabBar() {
    view();
    return *m_bar;
}

void TabBarController::viewWillLayoutSubviews() {
    Rect b = view()->bounds();
    double barHeight = m_barHidden ? 0 : kTabBarHeight;
    m_bar->setHidden(m_barHidden);
    m_bar->setFrame(Rect(0, b.height() - kTabBarHeight, b.width(), kTabBarHeight));
    m_content->setFrame(Rect(0, 0, b.width(), std::max(0.0, b.height() - barHeight)));
    if (ViewController* c = selectedViewController())
        c->view()->setFrame(Rect({0, 0}, m_content->bounds().size));
    double w = m_buttons.empty() ? 0 : b.width() / double(m_buttons.size());
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFrame(Rect(w * double(i), 0, w, kTabBarHeight));
}

void TabBarController::setTabBarHidden(bool hidden) {
    m_barHidden = hidden;
    view()->setNeedsLayout();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> list) {
    ViewController* old = selectedViewController();
    bool visible = isVisible() && isViewLoaded();
    if (old && visible) old->BeginAppearanceTransition(false, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (old && visible) old->EndAppearanceTransition();
    for (auto& c : m_tabs) RemoveChild(c.get());
    m_tabs.clear();
    for (auto& c : list)
        if (c && std::find(m_tabs.begin(), m_tabs.end(), c) == m_tabs.end()) {
            AddChild(c);
            m_tabs.push_back(c);
        }
    m_selected = m_tabs.empty() ? -1 : 0;
    if (isViewLoaded()) {
        RebuildButtons();
        if (ViewController* c = selectedViewController()) {
            if (visible) c->BeginAppearanceTransition(true, false);
            m_content->addSubview(c->viewPtr());
            view()->setNeedsLayout();
            if (visible) c->EndAppearanceTransition();
        }
    }
}

ViewController* TabBarController::selectedViewController() const {
    return m_selected >= 0 && size_t(m_selected) < m_tabs.size() ? m_tabs[size_t(m_selected)].get()
                                                                 : nullptr;
}

std::vector<ViewController*> TabBarController::VisibleChildren() const {
    if (ViewController* c = selectedViewController()) return {c};
    return {};
}

void TabBarController::RebuildButtons() {
    for (auto& b : m_buttons) b->removeFromSuperview();
    m_buttons.clear();
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        auto button = MakeView<Button>();
        button->setTitle(m_tabs[i]->title(), kControlStateNormal);
        button->setTitleColor(Color::Gray(), kControlStateNormal);
        button->setTitleColor(Color::FromRgb(0, 0.48, 1), kControlStateSelected);
        button->setSelected(int(i) == m_selected);
        int index = int(i);
        button->addTarget(
            [this, index](Button&) {
                ViewController* target = m_tabs[size_t(index)].get();
                if (shouldSelectViewController && !shouldSelectViewController(*this, *target))
                    return;
                Show(index);
                if (didSelectViewController) didSelectViewController(*this, *target);
            },
            kControlEventTouchUpInside);
        m_bar->addSubview(button);
        m_buttons.push_back(std::move(button));
    }
    view()->setNeedsLayout();
}

void TabBarController::setSelectedIndex(int index) { Show(index); }

void TabBarController::Show(int index) {
    if (index < 0 || size_t(index) >= m_tabs.size() || index == m_selected) return;
    if (!isViewLoaded()) {
        m_selected = index;
        return;
    }
    bool visible = isVisible();
    ViewController* from = selectedViewController();
    ViewController* to = m_tabs[size_t(index)].get();
    to->view();
    if (from && visible) from->BeginAppearanceTransition(false, false);
    if (visible) to->BeginAppearanceTransition(true, false);
    m_selected = index;
    to->view()->setFrame(Rect({0, 0}, m_content->bounds().size));
    m_content->addSubview(to->viewPtr());
    if (from) from->view()->removeFromSuperview();
    for (size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setSelected(int(i) == index);
    if (from && visible) from->EndAppearanceTransition();
    if (visible) to->EndAppearanceTransition();
}

}  // namespace ui
