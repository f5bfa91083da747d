// The tabbed screens' frame: title strip, pager, lazy pages and their cache.
#include "tab_pager_view_controller.h"

#include <algorithm>

#include "colour_info.h"
#include "frame_theme.h"
#include "notify/notification_center.h"
#include "page_style.h"
#include "ui/root_host.h"
#include "zav_core_sdk_delegate.h"

namespace messages {

std::shared_ptr<ui::ViewController> PageCache::Find(int64_t position) const {
    const auto it = m_pages.find(position);
    return it == m_pages.end() ? nullptr : it->second;
}

void PageCache::Keep(int64_t position, std::shared_ptr<ui::ViewController> page) {
    if (m_pages.count(position) != 0) return;
    m_pages[position] = std::move(page);
    m_order.push_back(position);
    while (m_order.size() > kCountLimit) {
        m_pages.erase(m_order.front());
        m_order.pop_front();
    }
}

TabPagerViewController::TabPagerViewController(int32_t style)
    : m_style(style >= 1 && style <= 3 ? style : 0) {}

TabPagerViewController::~TabPagerViewController() {
    if (m_pager) m_pager->setDelegate(nullptr);
}

void TabPagerViewController::setAppdelegate(core::ZAVCoreSDKDelegate* services) {
    m_services = services;
    m_colours = services ? services->GetColorInfo() : nullptr;
}

double TabPagerViewController::ScreenWidth() {
    return ui::UprightScreenSize(isViewLoaded() ? view() : nullptr).width;
}

ui::ScrollView& TabPagerViewController::Pager() {
    if (!m_pager) {
        m_pager = std::make_shared<ui::ScrollView>(ui::Rect());
        m_pager->setPagingEnabled(true);
        m_pager->setDelegate(this);
        m_pager->setBackgroundColor(shell::TableColour(
            m_colours.get(), core::ColourProperty::table_BackColor, ui::Color::White()));
        view()->addSubview(m_pager);
    }
    return *m_pager;
}

void TabPagerViewController::SetTabs(size_t pageCount, const std::vector<std::string>& titles) {
    m_pageCount = pageCount;
    m_titles = titles;
    if (m_menu) m_menu->removeFromSuperview();
    m_menu = std::make_shared<shell::MenuView>(m_style, titles, false);
    view()->addSubview(m_menu);
    m_menu->setDelegate(std::shared_ptr<shell::MenuViewDelegate>(shared_from_this(), this));
    if (m_more) m_more->removeFromSuperview();
    m_more = std::make_shared<ui::Button>(ui::Rect());
    m_more->addTarget([this](ui::Button&) { btnMoreClick(); }, ui::kControlEventTouchUpInside);
    m_more->setBackgroundColor(shell::SchemeColor("SCSCROLL", "BtnbackColor"));
    m_more->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    if (m_services) {
        m_more->setBackgroundImage(
            m_services->GetZavSkinImg2("ZavController_Resource",
                                       ScreenWidth() <= 320 ? "more40" : "more"),
            ui::kControlStateNormal);
    }
    view()->addSubview(m_more);
    view()->setNeedsLayout();
}

void TabPagerViewController::DropPages() {
    for (auto& [index, page] : m_displayed) {
        if (page->isViewLoaded()) page->view()->removeFromSuperview();
        RemoveChild(page.get());
    }
    m_displayed.clear();
    m_cache = PageCache();
    m_selected.reset();
}

void TabPagerViewController::LayTabs() {
    const double width = ScreenWidth();
    const double height = view()->bounds().height();
    const double menuHeight = shell::SetSize("SCSCROLL", "Height");
    const double moreWidth = shell::SetSize("SCSCROLL", "MoreBtnWidth");
    m_frames.clear();
    for (size_t i = 0; i < m_pageCount; ++i)
        m_frames.emplace_back(double(i) * width, 0, width, height - menuHeight);
    if (m_menu) m_menu->setFrame(ui::Rect(0, 0, width - moreWidth, menuHeight));
    ui::ScrollView& pager = Pager();
    const double top = m_menu ? m_menu->frame().MaxY() : 0;
    pager.setFrame(ui::Rect(0, top, width, height - top));
    pager.setContentSize(ui::Size(double(m_pageCount) * width, 0));
    for (auto& [index, page] : m_displayed)
        if (index >= 0 && size_t(index) < m_frames.size() && page->isViewLoaded())
            page->view()->setFrame(m_frames[size_t(index)]);
    // The first pass makes the page of the first tab; later passes keep the
    // pages they find.
    if (m_displayed.empty()) addViewControllerViewAtIndex(0);
    if (m_more) {
        m_more->setFrame(ui::Rect(width - moreWidth, 0, moreWidth, menuHeight));
        view()->bringSubviewToFront(m_more.get());
    }
}

void TabPagerViewController::addViewControllerViewAtIndex(int64_t index) {
    if (index < 0 || size_t(index) >= m_pageCount || size_t(index) >= m_frames.size()) return;
    std::shared_ptr<ui::ViewController> page = MakePage(index);
    if (!page) return;
    ++m_made;
    page->view()->setFrame(m_frames[size_t(index)]);
    m_displayed[index] = page;
    AddChild(page);
    Pager().addSubview(page->viewPtr());
    Select(page);
}

void TabPagerViewController::removeViewController(const std::shared_ptr<ui::ViewController>& page,
                                                  int64_t index) {
    page->view()->removeFromSuperview();
    RemoveChild(page.get());
    m_displayed.erase(index);
    m_cache.Keep(index, page);
}

void TabPagerViewController::addCachedViewController(
    const std::shared_ptr<ui::ViewController>& page, int64_t index) {
    AddChild(page);
    Pager().addSubview(page->viewPtr());
    m_displayed[index] = page;
    Select(page);
}

void TabPagerViewController::ShowPage(int64_t index) {
    if (std::shared_ptr<ui::ViewController> cached = m_cache.Find(index))
        addCachedViewController(cached, index);
    else
        addViewControllerViewAtIndex(index);
}

void TabPagerViewController::Select(const std::shared_ptr<ui::ViewController>& page) {
    m_selected = page;
    PageSelected(*page);
}

bool TabPagerViewController::isInScreen(const ui::Rect& frame) const {
    const double x = m_pager ? m_pager->contentOffset().x : 0;
    const double width = m_pager ? m_pager->frame().width() : 0;
    return frame.MaxX() > x && frame.MinX() - x < width;
}

std::shared_ptr<ui::ViewController> TabPagerViewController::DisplayedAt(int64_t position) const {
    const auto it = m_displayed.find(position);
    return it == m_displayed.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ui::ViewController>> TabPagerViewController::KeptPages() const {
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    for (const auto& [index, page] : m_displayed) pages.push_back(page);
    for (const auto& [index, page] : m_cache.pages())
        if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    return pages;
}

void TabPagerViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    const double w = view()->bounds().width();
    if (w <= 0) return;
    const double x = scroll.contentOffset().x;
    const auto nearest = int64_t(x / w + 0.5);
    const auto current = int64_t(x / w);
    for (size_t i = 0; i < m_frames.size() && i < m_pageCount; ++i) {
        const auto index = int64_t(i);
        std::shared_ptr<ui::ViewController> shown = DisplayedAt(index);
        const bool visible = isInScreen(m_frames[i]);
        if (!visible && shown)
            removeViewController(shown, index);
        else if (visible && !shown)
            ShowPage(index);
    }
    m_selectedIndex = int32_t(current);
    if (std::shared_ptr<ui::ViewController> selected = DisplayedAt(nearest))
        Select(selected);
    else
        m_selected.reset();
    if (m_menu) m_menu->SelectedBtnMoveToCenterWithIndexMoving(int32_t(current), x / w);
}

void TabPagerViewController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    const double x = scroll.contentOffset().x;
    const double w = ScreenWidth();
    if (x < 0 || x > scroll.contentSize().width || !m_menu || m_pageCount == 0 || w <= 0) return;
    const auto k = int32_t(x / w);
    const auto last = int32_t(m_pageCount) - 1;
    if (k == 0) {
        m_menu->selectWithIndex(0, 1);
    } else if (k == last) {
        m_menu->selectWithIndex(k, k - 1);
    } else if (k < last) {
        m_menu->selectWithIndex(k, k + 1);
        m_menu->selectWithIndex(k, k - 1);
    }
}

void TabPagerViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    const double x = scroll.contentOffset().x;
    const double w = view()->bounds().width();
    if (x < 0 || x > scroll.contentSize().width || !m_menu || w <= 0) return;
    platform::NotificationCenter::Default().Post(m_menu->ScrollFinishedNoticeName(),
                                                 platform::Value(),
                                                 platform::Dictionary{{"index", int64_t(x / w)}});
}

void TabPagerViewController::MenuViewDelegateWithIndex(shell::MenuView&, int32_t index) {
    if (std::shared_ptr<ui::ViewController> current = m_selected.lock())
        removeViewController(current, m_selectedIndex);
    Pager().setContentOffset(ui::Point(double(index) * ScreenWidth(), 0), false);
    m_selectedIndex = index;
    if (!DisplayedAt(index)) ShowPage(index);
}

void TabPagerViewController::resetPosition() { Pager().setContentOffset(ui::Point(0, 0)); }

}  // namespace messages
