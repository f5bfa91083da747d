// The paged container: title strip, pager, lazy pages, their cache and the
// edit controls of the private-message list.
#include "zt_view_controller.h"

#include "colour_info.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "notify/notification_center.h"
#include "page_style.h"
#include "ui/root_host.h"
#include "zav_core_sdk_delegate.h"
#include "zav_message_center_table_view_controller.h"
#include "zav_notice_table_view_controller.h"

namespace messages {
namespace {

constexpr double kFooterHeight = 44;

}  // namespace

ZTViewController::ZTViewController(int32_t style) : m_style(style >= 1 && style <= 3 ? style : 0) {}

ZTViewController::~ZTViewController() {
    if (m_pager) m_pager->setDelegate(nullptr);
}

void ZTViewController::setAppdelegate(core::ZAVCoreSDKDelegate* locator) {
    m_locator = locator;
    m_colours = locator ? locator->GetColorInfo() : nullptr;
}

double ZTViewController::ScreenWidth() const {
    return ui::UprightScreenSize(isViewLoaded() ? m_pager.get() : nullptr).width;
}

ui::ScrollView& ZTViewController::Pager() {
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

void ZTViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    m_rightButton = std::make_shared<ui::Button>(ui::Rect(0, 0, 47, 24));
    m_rightButton->setTitle(shell::DisplayText("编辑"), ui::kControlStateNormal);
    m_rightButton->setTitle(shell::DisplayText("取消"), ui::kControlStateSelected);
    // The bar's title colour, so that the button reads on every skin's bar.
    const ui::Color barText = shell::SchemeColor("TOPBAR", "TxtColor");
    m_rightButton->setTitleColor(barText, ui::kControlStateNormal);
    m_rightButton->setTitleColor(barText, ui::kControlStateSelected);
    // Edit mode follows the touch at once, not its lifting.
    m_rightButton->addTarget([this](ui::Button&) { btnEditPressed(); }, ui::kControlEventTouchDown);
    m_rightButton->setHidden(true);
    navigationItem().rightBarButtonItem = shell::navitem::BarItemWithView(m_rightButton);
}

void ZTViewController::loadVC(const std::vector<PageKind>& kinds,
                              const std::vector<std::string>& titles) {
    m_kinds = kinds;
    m_titles = titles;
    // The pages belong to the old tab list: a tab may now stand for another
    // category, so they all go and are made anew as their tabs show.
    for (auto& [index, page] : m_displayed) {
        if (page->isViewLoaded()) page->view()->removeFromSuperview();
        RemoveChild(page.get());
    }
    m_displayed.clear();
    m_cache = PageCache();
    m_selected.reset();
    loadMenuViewWithTitles(m_titles);
}

void ZTViewController::loadMenuViewWithTitles(const std::vector<std::string>& titles) {
    if (m_menu) m_menu->removeFromSuperview();
    m_menu = std::make_shared<shell::MenuView>(m_style, titles, false);
    view()->addSubview(m_menu);
    m_menu->setDelegate(std::shared_ptr<shell::MenuViewDelegate>(shared_from_this(), this));
    if (m_more) m_more->removeFromSuperview();
    m_more = std::make_shared<ui::Button>(ui::Rect());
    m_more->addTarget([this](ui::Button&) { btnMoreClick(); }, ui::kControlEventTouchUpInside);
    m_more->setBackgroundColor(shell::SchemeColor("SCSCROLL", "BtnbackColor"));
    m_more->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    if (m_locator)
        m_more->setBackgroundImage(
            m_locator->GetZavSkinImg2("ZavController_Resource",
                                      ScreenWidth() <= 320 ? "more40" : "more"),
            ui::kControlStateNormal);
    view()->addSubview(m_more);
    if (m_footer) m_footer->removeFromSuperview();
    m_footer = std::make_shared<ui::View>(ui::Rect());
    view()->addSubview(m_footer);
    view()->setNeedsLayout();
}

void ZTViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    m_frames.clear();
    if (m_kinds.empty()) return;
    const double W = ScreenWidth();
    const double height = view()->bounds().height();
    const double S = shell::SetSize("SCSCROLL", "Height");
    const double M = shell::SetSize("SCSCROLL", "MoreBtnWidth");
    for (size_t i = 0; i < m_kinds.size(); ++i)
        m_frames.emplace_back(double(i) * W, 0, W, height - S);
    if (m_menu) m_menu->setFrame(ui::Rect(0, 0, W - M, S));
    ui::ScrollView& pager = Pager();
    const double top = m_menu ? m_menu->frame().MaxY() : 0;
    pager.setFrame(ui::Rect(0, top, W, height - top));
    pager.setContentSize(ui::Size(double(m_kinds.size()) * W, 0));
    for (auto& [index, page] : m_displayed)
        if (index >= 0 && size_t(index) < m_frames.size() && page->isViewLoaded())
            page->view()->setFrame(m_frames[size_t(index)]);
    // The first pass makes the page of the first tab; later passes keep the
    // pages they find.
    if (!DisplayedAt(0) && m_displayed.empty()) addViewControllerViewAtIndex(0);
    if (m_more) {
        m_more->setFrame(ui::Rect(W - M, 0, M, S));
        view()->bringSubviewToFront(m_more.get());
    }
    LayFooter(W);
}

void ZTViewController::LayFooter(double W) {
    if (!m_footer) return;
    const double width = view()->bounds().width();
    m_footer->setFrame(
        ui::Rect(0, view()->bounds().height() - kFooterHeight, width, kFooterHeight));
    view()->bringSubviewToFront(m_footer.get());
    if (m_footer->subviews().empty()) {
        auto line = std::make_shared<ui::View>(ui::Rect(0, 0, width, 1));
        line->setBackgroundColor(ui::Color::FromBytes(29, 34, 40));
        m_footer->addSubview(line);
        auto all = std::make_shared<ui::Button>(ui::Rect(0, 0, W / 2, kFooterHeight));
        all->setTitle(shell::DisplayText("全选"), ui::kControlStateNormal);
        all->setTitleColor(
            shell::TableColour(m_colours.get(), core::ColourProperty::table_picker_label_TextColor,
                               ui::Color::Black()),
            ui::kControlStateNormal);
        all->setTitleFont(ui::Font::SystemFont(18));
        all->addTarget([this](ui::Button&) { btnAllDeleteClick(); },
                       ui::kControlEventTouchUpInside);
        m_footer->addSubview(all);
        auto remove = std::make_shared<ui::Button>(ui::Rect(W / 2, 0, W / 2, kFooterHeight));
        remove->setTitle(shell::DisplayText("删除"), ui::kControlStateNormal);
        remove->setTitleColor(ui::Color::FromBytes(255, 0, 0), ui::kControlStateNormal);
        remove->setTitleFont(ui::Font::SystemFont(18));
        remove->addTarget([this](ui::Button&) { btnDeleteClick(); },
                          ui::kControlEventTouchUpInside);
        m_footer->addSubview(remove);
    }
    // The footer shows only in edit mode on the private list, however often
    // the view is laid out.
    m_footer->setHidden(!(m_rightButton && m_rightButton->isSelected() && PrivateList()));
}

void ZTViewController::addViewControllerViewAtIndex(int64_t index) {
    if (index < 0 || size_t(index) >= m_kinds.size() || size_t(index) >= m_frames.size()) return;
    const std::string title =
        size_t(index) < menuTitles.size() ? menuTitles[size_t(index)] : std::string();
    const auto category = titleDic.find(title);
    std::shared_ptr<ui::ViewController> page;
    if (m_kinds[size_t(index)] == PageKind::kMessageList) {
        auto list = std::make_shared<ZavMessageCenterTableViewController>();
        list->setAppdelegate(m_locator);
        list->setCategoryID(category == titleDic.end() ? 0 : std::atoi(category->second.c_str()));
        // The call-back holds the container weakly: the container holds the
        // list, and a strong hold back would keep both for ever.
        std::weak_ptr<ZTViewController> weak =
            std::static_pointer_cast<ZTViewController>(shared_from_this());
        list->setPushDetailCallBack([weak](const platform::Dictionary& message) {
            if (std::shared_ptr<ZTViewController> self = weak.lock())
                self->pushDetailViewContorller(message);
        });
        if (list->categoryID() == ZavMessageCenterTableViewController::kPrivateCategory &&
            m_rightButton) {
            m_rightButton->setHidden(false);
            m_rightButton->setSelected(false);
        }
        page = list;
    } else {
        auto notices = std::make_shared<ZavNoticeTableViewController>();
        notices->setAppdelegate(m_locator);
        if (m_screenMaker) {
            ScreenMaker maker = m_screenMaker;
            notices->setDetailMaker([maker](const platform::Dictionary& content) {
                return maker("ZavMessageDetailViewController", content);
            });
        }
        page = notices;
    }
    ++m_made;
    page->view()->setFrame(m_frames[size_t(index)]);
    m_displayed[index] = page;
    AddChild(page);
    Pager().addSubview(page->viewPtr());
    setSelectedViewConTroller(page);
}

void ZTViewController::removeViewController(const std::shared_ptr<ui::ViewController>& page,
                                            int64_t index) {
    page->view()->removeFromSuperview();
    RemoveChild(page.get());
    m_displayed.erase(index);
    m_cache.Keep(index, page);
}

void ZTViewController::addCachedViewController(const std::shared_ptr<ui::ViewController>& page,
                                               int64_t index) {
    AddChild(page);
    Pager().addSubview(page->viewPtr());
    m_displayed[index] = page;
    setSelectedViewConTroller(page);
}

bool ZTViewController::isInScreen(const ui::Rect& frame) const {
    const double x = m_pager ? m_pager->contentOffset().x : 0;
    const double width = m_pager ? m_pager->frame().width() : 0;
    return frame.MaxX() > x && frame.MinX() - x < width;
}

std::shared_ptr<ui::ViewController> ZTViewController::DisplayedAt(int64_t index) const {
    const auto it = m_displayed.find(index);
    return it == m_displayed.end() ? nullptr : it->second;
}

ZavMessageCenterTableViewController* ZTViewController::PrivateList() const {
    auto* list = dynamic_cast<ZavMessageCenterTableViewController*>(m_selected.lock().get());
    return list && list->categoryID() == ZavMessageCenterTableViewController::kPrivateCategory
               ? list
               : nullptr;
}

void ZTViewController::setSelectedViewConTroller(const std::shared_ptr<ui::ViewController>& page) {
    m_selected = page;
    if (!m_rightButton) return;
    auto* list = dynamic_cast<ZavMessageCenterTableViewController*>(page.get());
    if (list && list->categoryID() == ZavMessageCenterTableViewController::kPrivateCategory) {
        m_rightButton->setHidden(false);
        if (m_rightButton->isSelected() && m_footer) m_footer->setHidden(false);
        return;
    }
    m_rightButton->setHidden(true);
    if (m_footer) m_footer->setHidden(true);
}

void ZTViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    const double V = view()->bounds().width();
    if (V <= 0) return;
    const double x = scroll.contentOffset().x;
    const auto nearest = int64_t(x / V + 0.5);
    const auto current = int64_t(x / V);
    for (size_t i = 0; i < m_frames.size() && i < m_kinds.size(); ++i) {
        const auto index = int64_t(i);
        std::shared_ptr<ui::ViewController> shown = DisplayedAt(index);
        const bool visible = isInScreen(m_frames[i]);
        if (!visible && shown) {
            removeViewController(shown, index);
        } else if (visible && !shown) {
            if (std::shared_ptr<ui::ViewController> cached = m_cache.Find(index))
                addCachedViewController(cached, index);
            else
                addViewControllerViewAtIndex(index);
        }
    }
    m_selectedIndex = int32_t(current);
    std::shared_ptr<ui::ViewController> selected = DisplayedAt(nearest);
    if (selected)
        setSelectedViewConTroller(selected);
    else
        m_selected.reset();
    if (m_menu) m_menu->SelectedBtnMoveToCenterWithIndexMoving(int32_t(current), x / V);
}

void ZTViewController::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    const double x = scroll.contentOffset().x;
    const double W = ScreenWidth();
    if (x < 0 || x > scroll.contentSize().width || !m_menu || m_kinds.empty() || W <= 0) return;
    const auto k = int32_t(x / W);
    const auto last = int32_t(m_kinds.size()) - 1;
    if (k == 0) {
        m_menu->selectWithIndex(0, 1);
    } else if (k == last) {
        m_menu->selectWithIndex(k, k - 1);
    } else if (k < last) {
        m_menu->selectWithIndex(k, k + 1);
        m_menu->selectWithIndex(k, k - 1);
    }
}

void ZTViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    const double x = scroll.contentOffset().x;
    const double V = view()->bounds().width();
    if (x < 0 || x > scroll.contentSize().width || !m_menu || V <= 0) return;
    platform::NotificationCenter::Default().Post(m_menu->ScrollFinishedNoticeName(),
                                                 platform::Value(),
                                                 platform::Dictionary{{"index", int64_t(x / V)}});
}

void ZTViewController::MenuViewDelegateWithIndex(shell::MenuView&, int32_t index) {
    if (std::shared_ptr<ui::ViewController> current = m_selected.lock())
        removeViewController(current, m_selectedIndex);
    Pager().setContentOffset(ui::Point(double(index) * ScreenWidth(), 0), false);
    m_selectedIndex = index;
    if (!DisplayedAt(index)) {
        if (std::shared_ptr<ui::ViewController> cached = m_cache.Find(index))
            addCachedViewController(cached, index);
        else
            addViewControllerViewAtIndex(index);
    }
}

void ZTViewController::setSelectedTitle(int32_t category) {
    for (const std::string& title : menuTitles) {
        const auto it = titleDic.find(title);
        if (it == titleDic.end() || std::atoi(it->second.c_str()) != category) continue;
        if (m_menu) m_menu->setSelectedIndex(title);
        if (auto* list =
                dynamic_cast<ZavMessageCenterTableViewController*>(m_selected.lock().get()))
            list->loadData();
        return;
    }
}

void ZTViewController::resetPosition() { Pager().setContentOffset(ui::Point(0, 0)); }

void ZTViewController::btnEditPressed() {
    if (!m_rightButton) return;
    ZavMessageCenterTableViewController* list = PrivateList();
    if (!m_rightButton->isSelected()) {
        m_rightButton->setSelected(true);
        if (m_footer) m_footer->setHidden(false);
        if (list && list->table()) {
            const ui::Rect t = list->table()->frame();
            list->table()->setFrame(
                ui::Rect(t.x(), t.y(), view()->bounds().width(), t.height() - kFooterHeight));
            list->setEditing(true, true);
        }
    } else {
        m_rightButton->setSelected(false);
        if (m_footer) m_footer->setHidden(true);
        if (list && list->table()) {
            if (size_t(m_selectedIndex) < m_frames.size())
                list->table()->setFrame(
                    ui::Rect(ui::Point(0, 0), m_frames[size_t(m_selectedIndex)].size));
            list->setEditing(false, true);
        }
    }
}

void ZTViewController::btnAllDeleteClick() {
    if (ZavMessageCenterTableViewController* list = PrivateList()) list->SelectAllCell();
}

void ZTViewController::btnDeleteClick() {
    ZavMessageCenterTableViewController* list = PrivateList();
    if (!list) return;
    list->DeleteCell(false);
    list->setEditing(false, true);
    if (m_rightButton) m_rightButton->setSelected(false);
    if (m_footer) m_footer->setHidden(true);
    if (list->table() && size_t(m_selectedIndex) < m_frames.size())
        list->table()->setFrame(ui::Rect(ui::Point(0, 0), m_frames[size_t(m_selectedIndex)].size));
}

void ZTViewController::pushDetailViewContorller(const platform::Dictionary&) {}

}  // namespace messages
