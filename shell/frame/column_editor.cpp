#include "column_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame_theme.h"
#include "log/system_log.h"
#include "nav_bar_kit.h"
#include "runloop/run_loop.h"
#include "ui/alert_view.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "view_helpers.h"
#include "zav_util.h"

namespace shell {

namespace {

constexpr double kStage = 0.3;
constexpr double kSettle = 0.2;
constexpr double kShakeAngle = 0.06;
constexpr int64_t kShakeMillis = 80;

// The text in traditional characters when the user chose them.
std::string Display(const std::string& text) { return core::ZavUtil::F(text).value_or(text); }

bool WhiteSkin() { return core::ZavUtil::GetSkinScheme() == 0; }

int64_t GridRows(size_t count) { return int64_t((count + 3) / 4); }

}  // namespace

// A tile's shake: its transform turns back and forth until it is stopped.
struct EditViewController::Shake {
    std::weak_ptr<ui::View> tile;
    std::shared_ptr<platform::Timer> timer;
    bool right = false;
};

EditViewController::EditViewController(core::ZAVCoreSDKDelegate& locator)
    : m_locator(locator), m_colours(locator.GetColorInfo()) {}

EditViewController::~EditViewController() {
    for (auto& shake : m_shakes)
        if (shake->timer) shake->timer->Invalidate();
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

ui::Color EditViewController::TableBackColor() const {
    return m_colours ? TableColor(m_colours->table_BackColor(), ui::Color::White())
                     : ui::Color::White();
}

bool EditViewController::isEditing() const { return m_editButton && m_editButton->isSelected(); }

void EditViewController::UpdateHeights() {
    m_shownHeight = double(GridRows(m_shown.size())) * 50 + 10;
    m_hiddenHeight = double(GridRows(m_hidden.size())) * 50;
}

ui::Rect EditViewController::TileFrame(int64_t index) const {
    const double w = (m_screenWidth - 50) / 4;
    const int64_t column = index % 4;
    const int64_t row = index / 4;
    return ui::Rect(10 + double(column) * (w + 10), 10 + double(row) * 50, w, 35);
}

void EditViewController::viewDidLoad() {
    m_shown = m_showItems;
    m_hidden = m_hideItems.value_or(std::vector<std::string>{});
    UpdateHeights();

    ui::View* root = view();
    const ui::Rect bounds = root->bounds();
    m_screenWidth = bounds.width();
    m_table = ui::MakeView<ui::TableView>(
        ui::Rect(bounds.x(), 0, bounds.width(), bounds.height() - 44 - 20));
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setBackgroundColor(TableBackColor());
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    root->addSubview(m_table);

    m_editButton = ui::MakeView<ui::Button>(ui::Rect(0, 0, 47, 24));
    m_editButton->setBackgroundColor(ui::Color::Clear());
    m_editButton->setTitle("编辑", ui::kControlStateNormal);
    m_editButton->setTitle("完成", ui::kControlStateSelected);
    // The top bar's own text colour: white on the dark skins' bars, and
    // readable on the white skin's light bar, where white would vanish.
    const ui::Color barText = SchemeColor("TOPBAR", "TxtColor");
    m_editButton->setTitleColor(barText, ui::kControlStateNormal);
    m_editButton->setTitleColor(barText, ui::kControlStateSelected);
    m_editButton->addTarget([this](ui::Button&) { editBuPressed(); }, ui::kControlEventTouchDown);
    navigationItem().rightBarButtonItem = navitem::BarItemWithView(m_editButton);

    navitem::setNewTitle(navigationItem(), "栏目配置");
    root->setBackgroundColor(TableBackColor());

    m_backButton = ui::MakeView<ui::Button>(ui::Rect(0, 0, 40, 40));
    m_backButton->setImageEdgeInsets(navitem::kBackImageInsets);
    m_backButton->setImage(navitem::SkinBarPicture(m_locator, "back"), ui::kControlStateNormal);
    m_backButton->setImage(navitem::SkinBarPicture(m_locator, "back_p"), ui::kControlStateSelected);
    if (m_colours)
        m_backButton->setBackgroundColor(
            TableColor(m_colours->stateBar_Color(), ui::Color::Clear()));
    m_backButton->addTarget([this](ui::Button&) { back(); }, ui::kControlEventTouchUpInside);
    navigationItem().leftBarButtonItem = navitem::BarItemWithView(m_backButton);
    m_table->reloadData();
}

ui::ViewPtr EditViewController::viewForHeaderInSection(ui::TableView&, int section) {
    const double width = view()->bounds().width();
    auto header = ui::MakeView<ui::View>(ui::Rect(0, 0, width, 32));
    auto label = ui::MakeView<ui::Label>(ui::Rect(10, 0, width - 20, 32));
    label->setFont(ui::Font::SystemFont(14));
    label->setText(section == 0 ? "长按拖动调整排序" : "点击添加更多栏目");
    if (WhiteSkin()) {
        header->setBackgroundColor(ui::Color::FromBytes(241, 245, 249));
        label->setTextColor(ui::Color::FromBytes(125, 125, 125));
    } else {
        header->setBackgroundColor(SchemeColor("SCSCROLL", "BtnbackColor"));
        if (m_colours)
            label->setTextColor(TableColor(m_colours->table_Detail_TextColor(), ui::Color::Gray()));
    }
    header->addSubview(label);
    return header;
}

double EditViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.section == 0) return m_shownHeight;
    if (path.section == 1) return m_hiddenHeight;
    return 0;
}

ui::TableViewCellPtr EditViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const int section = path.section == 0 ? 0 : 1;
    if (m_cells[section]) return m_cells[section];
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(TableBackColor());
    const double width = view()->bounds().width();
    if (section == 0) {
        m_shownGrid = ui::MakeView<ui::ScrollView>(ui::Rect(0, 0, width, m_shownHeight));
        for (size_t i = 0; i < m_shown.size(); ++i)
            m_shownGrid->addSubview(MakeShownTile(int64_t(i)));
        cell->contentView().addSubview(m_shownGrid);
    } else {
        m_hiddenGrid = ui::MakeView<ui::ScrollView>(ui::Rect(0, 0, width, m_hiddenHeight));
        for (size_t i = 0; i < m_hidden.size(); ++i)
            m_hiddenGrid->addSubview(MakeHiddenTile(int64_t(i)));
        cell->contentView().addSubview(m_hiddenGrid);
    }
    m_cells[section] = cell;
    return cell;
}

std::shared_ptr<ui::Button> EditViewController::MakeShownTile(int64_t index) {
    auto tile = ui::MakeView<ui::Button>(TileFrame(index));
    tile->setTitle(m_shown[size_t(index)], ui::kControlStateNormal);
    tile->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    tile->setBackgroundColor(WhiteSkin() ? ui::Color::FromBytes(75, 144, 213)
                                         : ui::Color::FromBytes(74, 145, 214));
    tile->setCornerRadius(5);
    tile->setTag(kShownTileTag + int(index));
    tile->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>(
        [this](ui::GestureRecognizer& recognizer) { handlePanGesture(recognizer); }));
    ui::Button* raw = tile.get();
    tile->addTarget([this, raw](ui::Button&) { deleteSuperAlbum(*raw); },
                    ui::kControlEventTouchUpInside);

    auto badge = ui::MakeView<ui::Button>(ui::Rect(-4, -4, 20, 20));
    badge->setTag(kDeleteBadgeTag);
    badge->setImage(m_locator.GetZavSkinImg2("ZavController_Resource", "delete"),
                    ui::kControlStateNormal);
    ui::Button* rawBadge = badge.get();
    badge->addTarget([this, rawBadge](ui::Button&) { deleteAlbum(*rawBadge); },
                     ui::kControlEventTouchUpInside);
    badge->setHidden(!isEditing());
    tile->addSubview(badge);
    return tile;
}

std::shared_ptr<ui::Button> EditViewController::MakeHiddenTile(int64_t index) {
    auto tile = ui::MakeView<ui::Button>(TileFrame(index));
    tile->setTitle(m_hidden[size_t(index)], ui::kControlStateNormal);
    if (WhiteSkin()) {
        tile->setBackgroundColor(ui::Color::FromBytes(213, 234, 255));
        tile->setTitleColor(ui::Color::FromBytes(34, 70, 105), ui::kControlStateNormal);
    } else {
        tile->setBackgroundColor(ui::Color::FromBytes(29, 49, 69));
        tile->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    }
    tile->setCornerRadius(5);
    tile->setTag(kHiddenTileTag + int(index));
    ui::Button* raw = tile.get();
    tile->addTarget([this, raw](ui::Button&) { btnHideItemsClick(*raw); },
                    ui::kControlEventTouchUpInside);
    return tile;
}

ui::View* EditViewController::TileWithTag(ui::View* grid, int tag) const {
    if (grid == nullptr) return nullptr;
    for (const auto& sub : grid->subviews())
        if (sub->tag() == tag) return sub.get();
    return nullptr;
}

void EditViewController::SetBadgesHidden(bool hidden) {
    if (!m_shownGrid) return;
    for (const auto& tile : m_shownGrid->subviews())
        if (ui::View* badge = tile->viewWithTag(kDeleteBadgeTag);
            badge != nullptr && badge != tile.get())
            badge->setHidden(hidden);
}

void EditViewController::editBuPressed() {
    if (!m_editButton->isSelected()) {
        m_editButton->setSelected(true);
        SetBadgesHidden(false);
    } else {
        m_editButton->setSelected(false);
        std::string list;
        for (const auto& s : m_shown) list += (list.empty() ? "" : ", ") + s;
        platform::SystemLogf("输出交换之后的数组:(%s)", list.c_str());
        SetBadgesHidden(true);
    }
}

void EditViewController::ShowAlert() {
    char message[256];
    std::snprintf(message, sizeof message, Display("删除失败，请至少保留%d个栏目!").c_str(),
                  int(m_retain));
    auto alert = ui::MakeView<ui::AlertView>(Display("提示"), message, nullptr, Display("确定"));
    alert->show();
}

void EditViewController::deleteAlbum(ui::View& badge) {
    auto* tile = dynamic_cast<ui::Button*>(badge.superview());
    if (tile == nullptr) return;
    if (int64_t(m_shown.size()) - m_removalsInFlight <= m_retain) {
        ShowAlert();
        return;
    }
    RemoveShownAt(*tile);
}

void EditViewController::deleteSuperAlbum(ui::Button& tile) {
    if (int64_t(m_shown.size()) - m_removalsInFlight <= m_retain) {
        ShowAlert();
        return;
    }
    if (!isEditing()) return;
    RemoveShownAt(tile);
}

void EditViewController::SlideBack(ui::View* grid, int base, int64_t from, int64_t count,
                                   ui::Point slot) {
    ui::View::animate(kStage, [this, grid, base, from, count, slot] {
        ui::Point free = slot;
        for (int64_t k = from + 1; k < count; ++k) {
            ui::View* later = TileWithTag(grid, base + int(k));
            if (later == nullptr) continue;
            const ui::Point old = later->center();
            later->setCenter(free);
            free = old;
            later->setTag(later->tag() - 1);
        }
    });
}

void EditViewController::RemoveShownAt(ui::Button& tile) {
    // The index belongs to this removal: a second removal started before
    // this one's list change runs keeps its own.
    const int64_t index = tile.tag() - kShownTileTag;
    const int64_t count = int64_t(m_shown.size()) - m_removalsInFlight;
    if (index < 0 || index >= count) return;
    const std::string element = tile.currentTitle();
    platform::SystemLogf("删除按钮:%s", element.c_str());
    platform::SystemLogf("%d %d", int(index + 1), int(count));
    const ui::Point slot = tile.center();
    auto keep = tile.shared_from_this();
    tile.removeFromSuperview();
    ++m_removalsInFlight;
    SlideBack(m_shownGrid.get(), kShownTileTag, index, count, slot);
    std::weak_ptr<ViewController> weak = weak_from_this();
    ui::View::animate(
        kStage, [] {},
        [this, weak, index](bool) {
            if (weak.expired()) return;
            --m_removalsInFlight;
            // Earlier removals have run their list changes by now, so the index
            // taken at the tap is the column's index in the list.
            if (index >= int64_t(m_shown.size())) return;
            m_hidden.push_back(m_shown[size_t(index)]);
            m_shown.erase(m_shown.begin() + index);
            ui::View::animate(
                kStage,
                [this] {
                    ResizeGrids();
                    m_hiddenGrid->addSubview(MakeHiddenTile(int64_t(m_hidden.size()) - 1));
                },
                [this, weak](bool) {
                    if (!weak.expired()) m_table->reloadData();
                });
        });
}

void EditViewController::btnHideItemsClick(ui::Button& tile) {
    const int64_t index = tile.tag() - kHiddenTileTag;
    const int64_t count = int64_t(m_hidden.size()) - m_addsInFlight;
    if (index < 0 || index >= count) return;
    const std::string element = tile.currentTitle();
    platform::SystemLogf("删除按钮:%s", element.c_str());
    const ui::Point slot = tile.center();
    auto keep = tile.shared_from_this();
    tile.removeFromSuperview();
    ++m_addsInFlight;
    SlideBack(m_hiddenGrid.get(), kHiddenTileTag, index, count, slot);
    std::weak_ptr<ViewController> weak = weak_from_this();
    ui::View::animate(
        kStage, [] {},
        [this, weak, index](bool) {
            if (weak.expired()) return;
            --m_addsInFlight;
            if (index >= int64_t(m_hidden.size())) return;
            m_shown.push_back(m_hidden[size_t(index)]);
            m_hidden.erase(m_hidden.begin() + index);
            ui::View::animate(
                kStage,
                [this] {
                    ResizeGrids();
                    m_shownGrid->addSubview(MakeShownTile(int64_t(m_shown.size()) - 1));
                },
                [this, weak](bool) {
                    if (!weak.expired()) m_table->reloadData();
                });
        });
}

void EditViewController::ResizeGrids() {
    UpdateHeights();
    const double width = view()->bounds().width();
    m_shownGrid->setFrame(ui::Rect(0, 0, width, m_shownHeight));
    m_shownGrid->setContentSize(ui::Size{width, m_shownHeight});
    m_hiddenGrid->setFrame(ui::Rect(0, 0, width, m_hiddenHeight));
    m_hiddenGrid->setContentSize(ui::Size{width, m_hiddenHeight});
}

void EditViewController::handlePanGesture(ui::GestureRecognizer& recognizer) {
    ui::View* tile = recognizer.view();
    if (tile == nullptr) return;
    if (!isEditing()) {
        m_editButton->setSelected(true);
        SetBadgesHidden(false);
    }
    switch (recognizer.state()) {
        case ui::GestureRecognizer::State::kBegan:
            dragTileBegan(*tile);
            startShake(*tile);
            break;
        case ui::GestureRecognizer::State::kChanged:
            dragTileMoved(*tile, recognizer);
            break;
        case ui::GestureRecognizer::State::kEnded:
            dragTileEnded(*tile);
            stopShake(*tile);
            break;
        default:
            break;
    }
}

void EditViewController::dragTileBegan(ui::View& tile) {
    m_shownGrid->bringSubviewToFront(&tile);
    m_dragHome = tile.center();
}

void EditViewController::dragTileMoved(ui::View& tile, ui::GestureRecognizer& recognizer) {
    tile.setCenter(recognizer.locationInView(m_shownGrid.get()));
    pushedTileMoveToDragFromPointIfNecessary(tile);
}

void EditViewController::dragTileEnded(ui::View& tile) {
    const ui::Point home = m_dragHome;
    ui::View* moved = &tile;
    ui::View::animate(kSettle, [moved, home] { moved->setCenter(home); });
}

void EditViewController::pushedTileMoveToDragFromPointIfNecessary(ui::View& tile) {
    // While a removal's list change is still to run, tags and list indexes
    // differ: the tiles make way once it has run.
    if (m_removalsInFlight > 0) return;
    // A copy: the moves retag the tiles but do not change the list of views.
    const std::vector<ui::ViewPtr> tiles = m_shownGrid->subviews();
    for (const auto& other : tiles) {
        if (other.get() == &tile) continue;
        const ui::Rect f = other->frame();
        const ui::Point c = tile.center();
        if (c.x < f.x() || c.x >= f.x() + f.width() || c.y < f.y() || c.y >= f.y() + f.height())
            continue;
        const int64_t from = tile.tag() - kShownTileTag;
        const int64_t to = other->tag() > kShownTileTag ? other->tag() - kShownTileTag : 0;
        platform::SystemLogf("从位置%d移动到位置%d", int(from), int(to));
        dragMoveFromIndex(from, to, tile);
    }
}

void EditViewController::dragMoveFromIndex(int64_t from, int64_t to, ui::View& tile) {
    const int64_t count = int64_t(m_shown.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
    std::string element = m_shown[size_t(from)];
    m_shown.erase(m_shown.begin() + from);
    m_shown.insert(m_shown.begin() + to, std::move(element));
    ui::View* dragged = &tile;
    ui::View::animate(kStage, [this, from, to, dragged] {
        // The tiles between slide one slot towards the dragged tile's old
        // slot; the home point ends at the centre of slot to.
        const int step = from <= to ? 1 : -1;
        for (int64_t k = from + step; from <= to ? k <= to : k >= to; k += step) {
            ui::View* between = TileWithTag(m_shownGrid.get(), kShownTileTag + int(k));
            if (between == nullptr || between == dragged) continue;
            const ui::Point old = between->center();
            between->setCenter(m_dragHome);
            m_dragHome = old;
            between->setTag(between->tag() - step);
        }
        dragged->setTag(int(to) + kShownTileTag);
    });
}

void EditViewController::startShake(ui::View& tile) {
    auto shake = std::make_shared<Shake>();
    shake->tile = tile.shared_from_this();
    std::weak_ptr<Shake> weak = shake;
    shake->timer =
        platform::RunLoop::Main().ScheduleTimer(kShakeMillis, true, [weak](platform::Timer& timer) {
            auto s = weak.lock();
            auto view = s ? s->tile.lock() : nullptr;
            if (!view) {
                timer.Invalidate();
                return;
            }
            s->right = !s->right;
            const double angle = s->right ? kShakeAngle : -kShakeAngle;
            ui::View::animate(double(kShakeMillis) / 1000, [v = view.get(), angle] {
                v->setTransform(ui::AffineTransform::Rotation(angle));
            });
        });
    tile.setTransform(ui::AffineTransform::Rotation(-kShakeAngle));
    m_shakes.push_back(std::move(shake));
}

void EditViewController::stopShake(ui::View& tile) {
    for (auto it = m_shakes.begin(); it != m_shakes.end();) {
        auto view = (*it)->tile.lock();
        if (!view || view.get() == &tile) {
            (*it)->timer->Invalidate();
            it = m_shakes.erase(it);
        } else {
            ++it;
        }
    }
    tile.setTransform(ui::AffineTransform::Identity());
}

void EditViewController::back() {
    if (m_complete) m_complete(m_shown, m_hidden);
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

}  // namespace shell
