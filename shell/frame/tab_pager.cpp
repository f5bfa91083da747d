#include "tab_pager.h"

#include <cmath>

#include "frame_theme.h"
#include "runloop/run_loop.h"
#include "ui/root_host.h"

namespace shell {

namespace {

constexpr const char* kGroup = "SCSCROLL";
// The tab bar, the navigation bar and the status bar, which the pages
// leave room for below the menu.
constexpr double kBarsHeight = 50 + 44 + 20;
constexpr int64_t kAppearDelayMillis = 300;

}  // namespace

TabPagerBase::TabPagerBase(core::ZAVCoreSDKDelegate& locator) : m_appDelegate(locator) {}

TabPagerBase::~TabPagerBase() {
    platform::RunLoop::Main().CancelDelayed(this);
    if (m_pager) m_pager->setDelegate(nullptr);
}

void TabPagerBase::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::Clear());
    layoutByTitles();
}

ui::Rect TabPagerBase::PagerFrame() {
    const double menuHeight = SetSize(kGroup, "Height");
    const ui::View* root = view();
    // The height the view has on the phone: the whole screen.
    double height = root->bounds().height();
    if (ui::RootHost* host = view()->rootView()->host()) height = host->screenSize().height;
    return ui::Rect(0, menuHeight, root->bounds().width(),
                    std::max(0.0, height - menuHeight - kBarsHeight));
}

void TabPagerBase::PlacePage(uint64_t index) {
    ZavScrollBaseCell& cell = m_cells[index];
    if (!cell.cellVC) return;
    const ui::Rect pager = m_pager->bounds();
    cell.cellVC->view()->setFrame(
        ui::Rect(double(index) * pager.width(), 0, pager.width(), pager.height()));
    if (cell.cellVC->view()->superview() != m_pager.get())
        m_pager->addSubview(cell.cellVC->viewPtr());
}

void TabPagerBase::viewWillLayoutSubviews() {
    if (!m_pager) return;
    const ui::Rect frame = PagerFrame();
    if (frame == m_pager->frame()) return;
    m_pager->setFrame(frame);
    m_pager->setContentSize(ui::Size{frame.width() * double(m_cells.size()), frame.height()});
    m_pager->setContentOffset(ui::Point{double(m_selectindex) * frame.width(), 0});
    for (uint64_t i = 0; i < m_cells.size(); ++i) PlacePage(i);
}

void TabPagerBase::TellAppearance(ui::ViewController* page, bool appearing) {
    if (page == nullptr) return;
    page->BeginAppearanceTransition(appearing, false);
    page->EndAppearanceTransition();
}

void TabPagerBase::DestroyPage(ZavScrollBaseCell& cell) {
    if (cell.cellVC) {
        if (auto* timed = dynamic_cast<TabSubPage*>(cell.cellVC.get())) timed->stopTimer();
        if (cell.cellVC->isViewLoaded()) cell.cellVC->view()->removeFromSuperview();
    }
    cell.cellVC.reset();
    cell.isDestory = true;
}

void TabPagerBase::removeAllVC() {
    for (auto& cell : m_cells) DestroyPage(cell);
    m_cells.clear();
}

void TabPagerBase::layoutByTitles() {
    if (titleArr.empty()) return;
    m_selectindex = 0;
    removeAllVC();
    const double screenWidth = view()->bounds().width();
    const double menuHeight = SetSize(kGroup, "Height");
    const double moreWidth = haveMoreBtn ? std::trunc(SetSize(kGroup, "MoreBtnWidth")) : 0;

    if (m_menu) m_menu->removeFromSuperview();
    m_menu = ui::MakeView<MenuView>(1, titleArr, false);
    m_menu->setBAutoLayout(isMenuAutoLayout);
    m_menu->setFrame(ui::Rect(0, 0, screenWidth - moreWidth, menuHeight));
    m_menu->setDelegate(std::shared_ptr<MenuViewDelegate>(shared_from_this(), this));
    view()->addSubview(m_menu);

    if (m_more) m_more->removeFromSuperview();
    m_more.reset();
    if (haveMoreBtn) {
        m_more =
            ui::MakeView<ui::Button>(ui::Rect(screenWidth - moreWidth, 0, moreWidth, menuHeight));
        m_more->setBackgroundColor(SchemeColor(kGroup, "BtnbackColor"));
        m_more->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
        m_more->setBackgroundImage(
            m_appDelegate.GetZavSkinImg2("ZavController_Resource",
                                         screenWidth > 320 ? "more" : "more40"),
            ui::kControlStateNormal);
        m_more->addTarget([this](ui::Button&) { btnMoreClick(); }, ui::kControlEventTouchUpInside);
        view()->addSubview(m_more);
    }

    if (!m_pager) {
        m_pager = ui::MakeView<ui::ScrollView>(PagerFrame());
        m_pager->setDelegate(this);
        m_pager->setBackgroundColor(ui::Color::Clear());
        m_pager->setPagingEnabled(true);
        m_pager->setShowsHorizontalScrollIndicator(false);
        view()->addSubview(m_pager);
    }
    m_pager->setContentOffset(ui::Point{0, 0});
    const ui::Rect pager = m_pager->bounds();
    m_pager->setContentSize(ui::Size{pager.width() * double(titleArr.size()), pager.height()});

    m_cells.resize(titleArr.size());
    for (uint64_t i = 0; i < titleArr.size(); ++i) {
        if (i < 2) {
            m_cells[i] = CreateVCCell(i);
            m_cells[i].isDestory = false;
            PlacePage(i);
            TellAppearance(m_cells[i].cellVC.get(), i == m_selectindex);
        } else {
            m_cells[i] = ZavScrollBaseCell{true, nullptr};
        }
    }
}

ZavScrollBaseCell TabPagerBase::CreateVCCell(uint64_t index) {
    return scrollBaseVCCellAtIndex(index);
}

ZavScrollBaseCell TabPagerBase::scrollBaseVCCellAtIndex(uint64_t) { return {}; }

ui::ViewController* TabPagerBase::GetSelectedVC() const {
    return m_selectindex < m_cells.size() ? m_cells[m_selectindex].cellVC.get() : nullptr;
}

void TabPagerBase::btnMoreClick() {}

void TabPagerBase::selectIndex(uint64_t index) {
    if (index == m_selectindex || index >= m_cells.size()) return;
    TellAppearance(GetSelectedVC(), false);
    for (uint64_t i = 0; i < m_cells.size(); ++i) {
        const uint64_t distance = i > index ? i - index : index - i;
        if (distance > 1) {
            if (!m_cells[i].isDestory) DestroyPage(m_cells[i]);
        } else if (m_cells[i].isDestory) {
            m_cells[i] = CreateVCCell(i);
            m_cells[i].isDestory = false;
            PlacePage(i);
        }
    }
    m_selectindex = index;
    TellAppearance(GetSelectedVC(), true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        kAppearDelayMillis,
        [weak] {
            if (auto self = weak.lock()) self->viewDidAppear(false);
        },
        this);
}

void TabPagerBase::viewDidAppear(bool) {
    // The page on show hears that it is the one the user sees.
    if (ui::ViewController* page = GetSelectedVC(); page != nullptr && !page->isVisible())
        TellAppearance(page, true);
}

void TabPagerBase::viewWillDisappear(bool) { TellAppearance(GetSelectedVC(), false); }

void TabPagerBase::selectTitle(const std::string& title) {
    if (m_menu) m_menu->setSelectedIndex(title);
}

void TabPagerBase::MenuViewDelegateWithIndex(MenuView&, int32_t index) {
    if (index < 0) return;
    const ui::Point offset = m_pager->contentOffset();
    m_pager->setContentOffset(ui::Point{double(index) * m_pager->bounds().width(), offset.y});
    selectIndex(uint64_t(index));
}

void TabPagerBase::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (&scroll != m_pager.get() || !m_menu) return;
    const double width = view()->bounds().width();
    if (width <= 0) return;
    const double position = scroll.contentOffset().x / width;
    m_menu->SelectedBtnMoveToCenterWithIndexMoving(int32_t(std::trunc(position)), position);
}

void TabPagerBase::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    if (&scroll != m_pager.get() || !m_menu) return;
    const double x = scroll.contentOffset().x;
    const double width = view()->bounds().width();
    if (x < 0 || x > scroll.contentSize().width || width <= 0 || m_cells.empty()) return;
    const auto page = int32_t(x / width);
    if (page == 0) {
        m_menu->selectWithIndex(0, 1);
    } else if (size_t(page) + 1 < m_cells.size()) {
        m_menu->selectWithIndex(page, page + 1);
        m_menu->selectWithIndex(page, page - 1);
    } else {
        m_menu->selectWithIndex(page, page - 1);
    }
}

void TabPagerBase::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    if (&scroll != m_pager.get() || !m_menu) return;
    const double width = m_pager->bounds().width();
    if (width <= 0) return;
    const double position = scroll.contentOffset().x / width;
    const double page = std::floor(position + 1e-9);
    m_menu->SelectedBtnMoveToCenterWithIndex(int32_t(page), position);
    if (page >= 0) selectIndex(uint64_t(page));
}

}  // namespace shell
