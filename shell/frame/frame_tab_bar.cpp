#include "frame_tab_bar.h"

#include <algorithm>
#include <cmath>

#include "frame_page.h"

#include "ui/draw_context.h"
#include "ui/font.h"
#include "ui/text.h"

namespace shell {
namespace {

TabItemSource* SourceOf(const ui::NavigationController& page) {
    const auto& stack = page.viewControllers();
    return stack.empty() ? nullptr : dynamic_cast<TabItemSource*>(stack.front().get());
}

}  // namespace

void FrameTabItemView::drawRect(const ui::Rect&) {
    ui::DrawContext& cx = *ui::CurrentContext();
    const ui::Rect r = bounds();
    // Icon above, title below, inside the tab less a small margin.
    const ui::Rect box(r.x() + 4, r.y() + 6, r.width() - 8, r.height() - 10);
    const ui::Font titleFont = ui::Font::SystemFont(kTitleFontSize);
    const double titleHeight = title.empty() ? 0 : std::ceil(ui::LineHeight(titleFont));
    const double titleSpace = title.empty() ? 0 : titleHeight + 2;
    const ui::Color colour = marked ? selectedTextColor : textColor;
    const double iconArea = std::max(0.0, box.height() - titleSpace);
    if (imageTitle) {
        cx.SetTextColor(colour);
        cx.DrawTextInRect(*imageTitle, ui::Rect(box.x(), box.y() + 2, box.width(), iconArea),
                          ui::Font::SystemFont(kImageTitleFontSize), ui::TextAlignment::kCenter,
                          ui::LineBreakMode::kTruncateMiddle);
    } else {
        const ui::ImagePtr& image = marked && selectedIcon ? selectedIcon : icon;
        if (image) {
            const ui::Size size = image->size();
            const double side =
                std::min({std::max(size.width, size.height), box.width(), iconArea});
            const double scale = std::max(size.width, size.height) > 0
                                     ? side / std::max(size.width, size.height)
                                     : 0;
            const double w = std::floor(size.width * scale), h = std::floor(size.height * scale);
            cx.DrawImage(*image, ui::Rect(std::floor(box.MidX() - w / 2),
                                          std::floor(box.y() + (iconArea - h) / 2), w, h));
        }
    }
    if (!title.empty()) {
        cx.SetTextColor(colour);
        cx.DrawTextInRect(
            title, ui::Rect(box.x(), box.MaxY() - titleHeight, box.width(), titleHeight), titleFont,
            ui::TextAlignment::kCenter, ui::LineBreakMode::kTruncateMiddle);
    }
}

// The bar: its background image stretched over it, else a plain fill.
class FrameTabBarController::BarView : public ui::View {
public:
    std::string className() const override { return "FrameTabBar"; }
    void drawRect(const ui::Rect&) override {
        ui::DrawContext& cx = *ui::CurrentContext();
        if (background) {
            cx.DrawImage(*background, bounds());
        } else {
            cx.SetFillColor(ui::Color::FromWhite(0.97));
            cx.FillRect(bounds());
        }
    }
    ui::ImagePtr background;
};

FrameTabBarController::FrameTabBarController(double barHeight) : m_barHeight(barHeight) {}
FrameTabBarController::~FrameTabBarController() {
    for (auto& page : m_pages) page->didChangeStack = nullptr;
}

void FrameTabBarController::loadView() {
    ui::ViewController::loadView();
    m_content = ui::MakeView<ui::View>();
    m_content->setClipsToBounds(true);
    m_bar = ui::MakeView<BarView>();
    view()->addSubview(m_content);
    view()->addSubview(m_bar);
    RebuildTabs();
    if (auto page = GetCurTabController()) m_content->addSubview(page->viewPtr());
}

ui::View& FrameTabBarController::tabBar() {
    view();
    return *m_bar;
}

bool FrameTabBarController::HiddenByStack() const {
    auto page = GetCurTabController();
    if (!page) return false;
    const auto& stack = page->viewControllers();
    return std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                       [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

bool FrameTabBarController::isBarShown() const { return !m_hiddenByFrame && !HiddenByStack(); }

void FrameTabBarController::viewWillLayoutSubviews() {
    const ui::Rect b = view()->bounds();
    const bool shown = isBarShown();
    m_bar->setHidden(!shown);
    m_bar->setFrame(ui::Rect(0, b.height() - m_barHeight, b.width(), m_barHeight));
    const double contentHeight = std::max(0.0, b.height() - (shown ? m_barHeight : 0));
    m_content->setFrame(ui::Rect(0, 0, b.width(), contentHeight));
    if (auto page = GetCurTabController()) page->view()->setFrame(m_content->bounds());
    const double w = m_tabs.empty() ? 0 : b.width() / double(m_tabs.size());
    for (size_t i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setFrame(ui::Rect(std::floor(w * double(i)), 0,
                                     std::floor(w * double(i + 1)) - std::floor(w * double(i)),
                                     m_barHeight));
}

std::vector<ui::ViewController*> FrameTabBarController::VisibleChildren() const {
    if (auto page = GetCurTabController()) return {page.get()};
    return {};
}

std::shared_ptr<ui::NavigationController> FrameTabBarController::GetCurTabController() const {
    return m_shown >= 0 && size_t(m_shown) < m_pages.size() ? m_pages[size_t(m_shown)] : nullptr;
}

void FrameTabBarController::setViewControllers(
    std::vector<std::shared_ptr<ui::NavigationController>> pages) {
    auto old = GetCurTabController();
    const bool visible = isVisible() && isViewLoaded();
    if (old && visible) old->BeginAppearanceTransition(false, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (old && visible) old->EndAppearanceTransition();
    for (auto& page : m_pages) {
        page->didChangeStack = nullptr;
        RemoveChild(page.get());
    }
    m_pages.clear();
    for (auto& page : pages) {
        if (!page || std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end()) continue;
        AddChild(page);
        page->didChangeStack = [this](ui::NavigationController&) { StackChanged(); };
        m_pages.push_back(std::move(page));
    }
    m_shown = m_markedTab = m_pages.empty() ? -1 : 0;
    if (!isViewLoaded()) return;
    RebuildTabs();
    if (auto page = GetCurTabController()) {
        if (visible) page->BeginAppearanceTransition(true, false);
        m_content->addSubview(page->viewPtr());
        if (visible) page->EndAppearanceTransition();
    }
    view()->setNeedsLayout();
}

void FrameTabBarController::RebuildTabs() {
    for (auto& tab : m_tabs) tab->removeFromSuperview();
    m_tabs.clear();
    for (size_t i = 0; i < m_pages.size(); ++i) {
        auto tab = ui::MakeView<FrameTabItemView>();
        tab->addTarget(
            [this, i](ui::Button&) {
                if (int(i) == m_markedTab) {
                    if (didTouchSelectedTab) didTouchSelectedTab(i);
                    return;
                }
                selectByIndex(i);
            },
            ui::kControlEventTouchUpInside);
        m_bar->addSubview(tab);
        m_tabs.push_back(std::move(tab));
    }
    setTabNeedsDisplay();
}

void FrameTabBarController::setTabNeedsDisplay() {
    if (!isViewLoaded()) return;
    m_bar->background = m_backgroundName.empty() ? nullptr : ui::Image::Named(m_backgroundName);
    m_bar->setNeedsDisplay();
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        FrameTabItemView& tab = *m_tabs[i];
        tab.textColor = m_textColor;
        tab.selectedTextColor = m_selectedTextColor;
        tab.marked = int(i) == m_markedTab;
        tab.setSelected(tab.marked);
        if (TabItemSource* source = SourceOf(*m_pages[i])) {
            const std::string name = source->tabImageName();
            tab.icon = ui::Image::Named(name);
            tab.selectedIcon = ui::Image::Named(name + "_sel");
            tab.title = source->tabTitle();
            tab.imageTitle = source->tabImageTitle();
        } else {
            tab.icon = tab.selectedIcon = nullptr;
            tab.title = m_pages[i]->viewControllers().empty()
                            ? std::string()
                            : m_pages[i]->viewControllers().front()->title();
            tab.imageTitle.reset();
        }
        tab.setNeedsDisplay();
    }
    view()->setNeedsLayout();
}

void FrameTabBarController::selectByIndex(size_t index) {
    if (index >= m_pages.size()) return;
    Show(index);
    selectTabByIndex(index);
}

void FrameTabBarController::selectTabByIndex(size_t index) {
    if (index >= m_pages.size()) return;
    m_markedTab = int(index);
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        m_tabs[i]->marked = i == index;
        m_tabs[i]->setSelected(i == index);
        m_tabs[i]->setNeedsDisplay();
    }
}

void FrameTabBarController::Show(size_t index) {
    if (int(index) == m_shown) return;
    if (!isViewLoaded()) {
        m_shown = int(index);
        return;
    }
    const bool visible = isVisible();
    auto from = GetCurTabController();
    auto to = m_pages[index];
    to->view();
    if (from && visible) from->BeginAppearanceTransition(false, false);
    if (visible) to->BeginAppearanceTransition(true, false);
    m_shown = int(index);
    m_content->addSubview(to->viewPtr());
    if (from) from->view()->removeFromSuperview();
    view()->setNeedsLayout();
    if (from && visible) from->EndAppearanceTransition();
    if (visible) to->EndAppearanceTransition();
}

void FrameTabBarController::StackChanged() {
    if (isViewLoaded()) view()->setNeedsLayout();
}

void FrameTabBarController::hideTabBar(bool) {
    m_hiddenByFrame = true;
    if (isViewLoaded()) view()->setNeedsLayout();
}

void FrameTabBarController::showTabBar(bool) {
    m_hiddenByFrame = false;
    if (isViewLoaded()) view()->setNeedsLayout();
}

}  // namespace shell
