// The news page frame: pages made from their titles' addresses.
#include "zav_zx_base_view_controller.h"

#include "colour_info.h"
#include "frame_theme.h"
#include "page_style.h"

namespace messages {

void ZavZXBaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(shell::TableColour(
        colours().get(), core::ColourProperty::table_BackColor, ui::Color::White()));
}

void ZavZXBaseViewController::loadVC(size_t pageCount, const std::vector<std::string>& titles) {
    SetTabs(pageCount, titles);
}

void ZavZXBaseViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    LayTabs();
}

std::shared_ptr<ui::ViewController> ZavZXBaseViewController::MakePage(int64_t position) {
    if (menuTitles.empty() || !m_pageMaker) return nullptr;
    const std::string title =
        size_t(position) < menuTitles.size() ? menuTitles[size_t(position)] : std::string();
    const auto address = titleDic.find(title);
    return m_pageMaker(address == titleDic.end() ? std::string() : address->second,
                       shell::SetSize("SCSCROLL", "Height"));
}

void ZavZXBaseViewController::setSelectedTitle(const std::string& title) {
    for (const std::string& each : menuTitles) {
        if (each != title) continue;
        if (menuView()) menuView()->setSelectedIndex(title);
        if (auto* page = dynamic_cast<shell::TabSubPage*>(selectedViewConTroller())) {
            page->loadPage();
            return;
        }
    }
}

void ZavZXBaseViewController::changeScheme() {
    if (!isViewLoaded()) return;
    const ui::Color back = shell::TableColour(
        colours().get(), core::ColourProperty::table_BackColor, ui::Color::White());
    view()->setBackgroundColor(back);
    Pager().setBackgroundColor(back);
    if (menuView()) {
        // The strip reads its colours when made: it is made again.
        const int32_t selected = selectedIndex();
        SetTabs(pageCount(), titles());
        // The strip selects its first title when first laid out; the
        // selection moves back once it is.
        view()->layoutIfNeeded();
        if (selected > 0) menuView()->setSelecteIndex(uint64_t(selected));
    }
    for (const std::shared_ptr<ui::ViewController>& page : KeptPages())
        if (auto* sub = dynamic_cast<shell::TabSubPage*>(page.get())) sub->UpdateScheme();
}

void ZavZXBaseViewController::refreshCurrentPage() {
    if (auto* page = dynamic_cast<shell::TabSubPage*>(selectedViewConTroller())) page->flush();
}

}  // namespace messages
