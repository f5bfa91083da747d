#include "scrolling_menu_page.h"

#include <cmath>
#include <cstdlib>

#include "log/system_log.h"
#include "page_style.h"
#include "runloop/run_loop.h"
#include "ui/root_host.h"

namespace shell {
namespace {

const char kScrollingMenuPageGroup[] = "SCSCROLL";
// The navigation bar, the tab bar and the status strip around the pager.
constexpr double kScrollingMenuPageBarsHeight = 50 + 44 + 20;

}  // namespace

ZavScrollBaseViewController::ZavScrollBaseViewController(core::ZAVCoreSDKDelegate* locator,
                                                         std::vector<std::string> titles)
    : titleArr(std::move(titles)), m_appDelegate(locator) {}

ZavScrollBaseViewController::~ZavScrollBaseViewController() {
    platform::RunLoop::Main().CancelDelayed(this);
    if (m_MenuView) m_MenuView->setDelegate({});
    if (m_ScrollView) m_ScrollView->setDelegate(nullptr);
}

void ZavScrollBaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::Clear());
    layoutByTitles();
}

void ZavScrollBaseViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (!m_ScrollView || !m_MenuView) return;
    // Made at the screen's size less the bars, as a phone makes it.
    const ui::Size screen = ui::UprightScreenSize(view());
    const double height = m_MenuView->frame().height();
    const double moreWidth = m_MoreButton ? m_MoreButton->frame().width() : 0;
    const double W = view()->bounds().width();
    const ui::Size pager(W, std::max(0.0, screen.height - height - kScrollingMenuPageBarsHeight));
    if (m_ScrollView->frame().size == pager && m_MenuView->frame().width() == W - moreWidth) return;
    m_MenuView->setFrame(ui::Rect(0, 0, W - moreWidth, height));
    if (m_MoreButton) m_MoreButton->setFrame(ui::Rect(W - moreWidth, 0, moreWidth, height));
    m_ScrollView->setFrame(ui::Rect(0, height, pager.width, pager.height));
    for (size_t i = 0; i < m_vcCellArr.size(); ++i) {
        const auto& cell = m_vcCellArr[i];
        if (!cell->cellVC || !cell->cellVC->isViewLoaded()) continue;
        cell->cellVC->view()->setFrame(
            ui::Rect(double(i) * pager.width, 0, pager.width, pager.height));
    }
    m_ScrollView->setContentSize(ui::Size(pager.width * double(titleArr.size()), pager.height));
    m_ScrollView->setContentOffset(ui::Point(double(m_selectindex) * pager.width, 0));
}

std::shared_ptr<ZavScrollBaseCell> ZavScrollBaseViewController::CreateVCCell(size_t index) {
    if (zavScrollBaseVCDataSource == nullptr) return nullptr;
    return zavScrollBaseVCDataSource->scrollBaseVC(*this, index);
}

std::shared_ptr<ZavScrollBaseCell> ZavScrollBaseViewController::MakeCell(size_t index) {
    std::shared_ptr<ZavScrollBaseCell> cell = CreateVCCell(index);
    if (!cell || !cell->cellVC) {
        // Nothing to show at this index: it stays a placeholder.
        platform::SystemLogf("scroll page: no sub-page for index %zu", index);
        auto placeholder = std::make_shared<ZavScrollBaseCell>();
        placeholder->isDestory = true;
        return placeholder;
    }
    cell->isDestory = false;
    const ui::Rect pager = m_ScrollView->bounds();
    cell->cellVC->view()->setFrame(
        ui::Rect(double(index) * pager.size.width, 0, pager.size.width, pager.size.height));
    m_ScrollView->addSubview(cell->cellVC->viewPtr());
    return cell;
}

void ZavScrollBaseViewController::Drop(ZavScrollBaseCell& cell) {
    if (cell.cellVC) {
        if (auto* timed = dynamic_cast<ZavTimerOwner*>(cell.cellVC.get())) timed->stopTimer();
        if (cell.cellVC->isViewLoaded()) cell.cellVC->view()->removeFromSuperview();
    }
    cell.cellVC = nullptr;
    cell.isDestory = true;
}

void ZavScrollBaseViewController::removeAllVC() {
    for (const auto& cell : m_vcCellArr) {
        if (cell->cellVC && cell->cellVC->isViewLoaded())
            cell->cellVC->view()->removeFromSuperview();
        cell->cellVC = nullptr;
    }
    m_vcCellArr.clear();
}

void ZavScrollBaseViewController::layoutByTitles() {
    if (titleArr.empty()) return;
    m_selectindex = 0;
    removeAllVC();
    const double screenWidth = MainScreenWidth();
    const double height = SetSize(kScrollingMenuPageGroup, "Height");
    const double moreWidth = haveMoreBtn ? std::floor(SetSize(kScrollingMenuPageGroup, "MoreBtnWidth")) : 0;

    if (m_MenuView) {
        m_MenuView->setDelegate({});
        m_MenuView->removeFromSuperview();
    }
    m_MenuView = ui::MakeView<MenuView>(1, titleArr, false);
    m_MenuView->setBAutoLayout(isMenuAutoLayout);
    m_MenuView->setFrame(ui::Rect(0, 0, screenWidth - moreWidth, height));
    // The menu holds its delegate weakly: an alias of this page's own
    // ownership, so a call after the page is gone does nothing.
    m_MenuView->setDelegate(std::shared_ptr<MenuViewDelegate>(shared_from_this(), this));
    view()->addSubview(m_MenuView);

    if (m_MoreButton) m_MoreButton->removeFromSuperview();
    m_MoreButton = nullptr;
    if (haveMoreBtn) {
        m_MoreButton = ui::MakeView<ui::Button>();
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_MoreButton->addTarget(
            [weak](ui::Button&) {
                if (auto page = weak.lock())
                    static_cast<ZavScrollBaseViewController&>(*page).btnMoreClick();
            },
            ui::kControlEventTouchUpInside);
        m_MoreButton->setBackgroundColor(SchemeColor(kScrollingMenuPageGroup, "BtnbackColor"));
        m_MoreButton->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
        if (m_appDelegate != nullptr)
            m_MoreButton->setBackgroundImage(
                m_appDelegate->GetZavSkinImg2("ZavController_Resource",
                                              screenWidth > 320 ? "more" : "more40"),
                ui::kControlStateNormal);
        m_MoreButton->setFrame(ui::Rect(screenWidth - moreWidth, 0, moreWidth, height));
        view()->addSubview(m_MoreButton);
    }

    if (!m_ScrollView) {
        const ui::Rect bounds = view()->bounds();
        m_ScrollView = ui::MakeView<ui::ScrollView>(
            ui::Rect(0, height, bounds.size.width,
                     std::max(0.0, bounds.size.height - height - kScrollingMenuPageBarsHeight)));
        m_ScrollView->setDelegate(this);
        m_ScrollView->setBackgroundColor(ui::Color::Clear());
        m_ScrollView->setPagingEnabled(true);
        m_ScrollView->setShowsHorizontalScrollIndicator(false);
        view()->addSubview(m_ScrollView);
    }
    const ui::Size pager = m_ScrollView->bounds().size;
    m_ScrollView->setContentOffset(ui::Point(0, 0));
    m_ScrollView->setContentSize(ui::Size(pager.width * double(titleArr.size()), pager.height));

    for (size_t i = 0; i < titleArr.size(); ++i) {
        if (i > 1) {
            auto placeholder = std::make_shared<ZavScrollBaseCell>();
            placeholder->isDestory = true;
            m_vcCellArr.push_back(placeholder);
            continue;
        }
        std::shared_ptr<ZavScrollBaseCell> cell = MakeCell(i);
        m_vcCellArr.push_back(cell);
        if (!cell->cellVC) continue;
        if (i == m_selectindex)
            cell->cellVC->viewDidAppear(false);
        else
            cell->cellVC->viewDidDisappear(false);
    }
}

void ZavScrollBaseViewController::selectIndex(size_t k) {
    if (k == m_selectindex) return;
    if (k >= m_vcCellArr.size()) {
        platform::SystemLogf("scroll page: index %zu past the %zu pages, not selected", k,
                             m_vcCellArr.size());
        return;
    }
    if (std::shared_ptr<ui::ViewController> current = GetSelectedVC())
        current->viewDidDisappear(true);
    for (size_t i = 0; i < m_vcCellArr.size(); ++i) {
        const size_t d = i > k ? i - k : k - i;
        if (d > 1) {
            Drop(*m_vcCellArr[i]);
        } else if (m_vcCellArr[i]->isDestory) {
            m_vcCellArr[i] = MakeCell(i);
        }
    }
    m_selectindex = k;
    if (std::shared_ptr<ui::ViewController> selected = GetSelectedVC())
        selected->viewDidAppear(true);
    if (zavScrollBaseVCDelegate != nullptr)
        zavScrollBaseVCDelegate->OnZavScrollBaseVCTabChange(*this, k);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        kSettleMillis,
        [weak] {
            if (auto page = weak.lock())
                static_cast<ZavScrollBaseViewController&>(*page).viewDidAppear2();
        },
        this);
}

void ZavScrollBaseViewController::selectTitle(const std::string& title) {
    if (m_MenuView) m_MenuView->setSelectedIndex(title);
}

std::shared_ptr<ui::ViewController> ZavScrollBaseViewController::GetSelectedVC() const {
    if (m_selectindex >= m_vcCellArr.size()) return nullptr;
    return m_vcCellArr[m_selectindex]->cellVC;
}

void ZavScrollBaseViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    for (size_t i = 0; i < m_vcCellArr.size(); ++i) {
        const std::shared_ptr<ui::ViewController> sub = m_vcCellArr[i]->cellVC;
        if (!sub) continue;
        if (i == m_selectindex)
            sub->viewDidAppear(false);
        else
            sub->viewDidDisappear(false);
    }
}

void ZavScrollBaseViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    for (const auto& cell : m_vcCellArr)
        if (cell->cellVC) cell->cellVC->viewDidDisappear(false);
}

void ZavScrollBaseViewController::btnMoreClick() {
    if (zavScrollBaseVCDelegate != nullptr)
        zavScrollBaseVCDelegate->OnZavScrollBaseVCBtnMoreClick(*this);
}

void ZavScrollBaseViewController::MenuViewDelegateWithIndex(MenuView&, int index) {
    if (index < 0) return;
    if (m_ScrollView) {
        const double width = m_ScrollView->bounds().size.width;
        m_ScrollView->setContentOffset(ui::Point(index * width, m_ScrollView->contentOffset().y),
                                       false);
    }
    selectIndex(size_t(index));
}

void ZavScrollBaseViewController::ClickSelectedDelegateWithIndex(MenuView&, int index) {
    if (index >= 0 && zavScrollBaseVCDelegate != nullptr)
        zavScrollBaseVCDelegate->OnZavScrollBaseVCTabTouchit(*this, size_t(index));
}

void ZavScrollBaseViewController::scrollViewDidScroll(ui::ScrollView& pager) {
    const double w = view()->bounds().size.width;
    if (!m_MenuView || w <= 0) return;
    const double rate = pager.contentOffset().x / w;
    m_MenuView->SelectedBtnMoveToCenterWithIndexMoving(int(rate), rate);
}

void ZavScrollBaseViewController::scrollViewDidEndDecelerating(ui::ScrollView& pager) {
    const double w = view()->bounds().size.width;
    if (!m_MenuView || w <= 0) return;
    const double rate = pager.contentOffset().x / w;
    const int index = int(rate);
    m_MenuView->SelectedBtnMoveToCenterWithIndex(index, rate);
    if (index >= 0) selectIndex(size_t(index));
}

void ZavScrollBaseViewController::scrollViewDidEndDragging(ui::ScrollView& pager, bool) {
    const double x = pager.contentOffset().x;
    const double screenWidth = MainScreenWidth();
    if (!m_MenuView || x < 0 || x > pager.contentSize().width || screenWidth <= 0) return;
    const int n = int(x / screenWidth);
    const int last = int(titleArr.size()) - 1;
    if (n == 0) {
        m_MenuView->selectWithIndex(0, 1);
    } else if (n == last) {
        m_MenuView->selectWithIndex(n, n - 1);
    } else {
        m_MenuView->selectWithIndex(n, n + 1);
        m_MenuView->selectWithIndex(n, n - 1);
    }
}

}  // namespace shell
