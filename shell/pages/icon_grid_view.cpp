#include "icon_grid_view.h"

#include <algorithm>

#include "log/system_log.h"
#include "page_style.h"

namespace shell {
namespace {

// The trailing tile: the skin's "more" image in its middle.
class MoreTile : public ui::View {
public:
    explicit MoreTile(ZavBaseCollectionView* grid) : m_grid(grid) {}
    std::string className() const override { return "ZavBaseCollectionMoreCell"; }
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override {
        ui::ViewPtr keep = shared_from_this();
        ui::View::touchesEnded(touches, event);
        m_grid->selectItem(tag());
    }

private:
    ZavBaseCollectionView* m_grid;
};

}  // namespace

ZavBaseCollectionViewCell::ZavBaseCollectionViewCell(ZavBaseCollectionView* grid) : m_grid(grid) {
    imageView = ui::MakeView<ui::ImageView>();
    imageView->setContentMode(ui::ContentMode::kScaleAspectFit);
    addSubview(imageView);
    imageNewView = ui::MakeView<ui::Button>();
    imageNewView->setBackgroundColor(ui::Color::Red());
    imageNewView->setCornerRadius(4);
    imageNewView->setHidden(true);
    imageNewView->setUserInteractionEnabled(false);
    addSubview(imageNewView);
    titleLabel = ui::MakeView<ui::Label>();
    titleLabel->setTextAlignment(ui::TextAlignment::kCenter);
    titleLabel->setTextColor(ui::Color::Black());
    titleLabel->setFont(ui::Font::SystemFont(14));
    addSubview(titleLabel);
    rightTopButton = ui::MakeView<ui::Button>();
    rightTopButton->setHidden(true);
    addSubview(rightTopButton);
}

void ZavBaseCollectionViewCell::layoutSubviews() {
    const double w = bounds().size.width, h = bounds().size.height;
    // The icon is square, 20 from the top and 35 from the bottom.
    const double side = std::max(0.0, h - kIconTop - kIconBottom);
    const double iconX = (w - side) / 2;
    imageView->setFrame(ui::Rect(iconX, kIconTop, side, side));
    imageNewView->setFrame(ui::Rect(iconX + side + kNewGap, kIconTop, kNewSide, kNewSide));
    titleLabel->setFrame(ui::Rect(0, h - kTitleBottom - kTitleHeight, w, kTitleHeight));
    rightTopButton->setFrame(
        ui::Rect(w - kCornerInset - kCornerSide, kCornerInset, kCornerSide, kCornerSide));
}

void ZavBaseCollectionViewCell::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    // Choosing may reload the grid, which lets this tile go.
    ui::ViewPtr keep = shared_from_this();
    ui::View::touchesEnded(touches, event);
    m_grid->selectItem(index);
}

ZavBaseCollectionView::ZavBaseCollectionView(const ui::Rect& frame, double itemSide,
                                             ZavServiceLocator& locator,
                                             std::shared_ptr<ZavCellList> data,
                                             ui::ImagePtr rightTopButtonImage, bool hasMore)
    : ui::ScrollView(frame),
      m_locator(locator),
      m_array(data ? std::move(data) : std::make_shared<ZavCellList>()),
      m_rightTopButtonImage(std::move(rightTopButtonImage)),
      m_bHasMore(hasMore),
      m_side(itemSide > 0 ? itemSide : frame.size.width / kColumns) {
    setBackgroundColor(TableColour(m_locator.GetColorInfo().get(),
                                   core::ColourProperty::table_BackColor, ui::Color::White()));
    setShowsHorizontalScrollIndicator(false);
    m_press = std::make_shared<ui::LongPressGestureRecognizer>(
        [this](ui::GestureRecognizer& press) { DragChanged(press); });
    addGestureRecognizer(m_press);
    addDividLine(m_side);
    reloadData();
}

ZavBaseCollectionView::~ZavBaseCollectionView() = default;

int ZavBaseCollectionView::numberOfItems() const {
    return int(m_array->size()) + (m_bHasMore ? 1 : 0);
}

ui::Rect ZavBaseCollectionView::rectForItem(int index) const {
    return ui::Rect((index % kColumns) * m_side, (index / kColumns) * m_side, m_side, m_side);
}

std::optional<int> ZavBaseCollectionView::itemAtPoint(ui::Point p) const {
    if (p.x < 0 || p.y < 0 || p.x >= kColumns * m_side) return std::nullopt;
    const int index = int(p.y / m_side) * kColumns + int(p.x / m_side);
    if (index >= numberOfItems()) return std::nullopt;
    return index;
}

ui::View* ZavBaseCollectionView::tileAtIndex(int index) const {
    if (index < 0 || size_t(index) >= m_tiles.size()) return nullptr;
    return m_tiles[size_t(index)].get();
}

void ZavBaseCollectionView::refreshData(std::shared_ptr<ZavCellList> data) {
    m_array = data ? std::move(data) : std::make_shared<ZavCellList>();
    m_dragging.reset();
    addDividLine(m_side);
    reloadData();
}

void ZavBaseCollectionView::setItemSide(double side) {
    if (side == m_side) return;
    m_side = side;
    addDividLine(m_side);
    reloadData();
}

void ZavBaseCollectionView::addDividLine(double side) {
    for (const ui::ViewPtr& line : m_lines) line->removeFromSuperview();
    m_lines.clear();
    const int n = numberOfItems();
    if (n == 0) return;
    const int lines = (n - 1) / kColumns + 1;
    const ui::Color colour = SchemeColor("SCZS", "DivideColor");
    auto add = [&](const ui::Rect& r) {
        auto line = ui::MakeView<ui::View>(r);
        line->setBackgroundColor(colour);
        line->setUserInteractionEnabled(false);
        addSubview(line);
        m_lines.push_back(line);
    };
    for (int i = 1; i <= lines; ++i) add(ui::Rect(0, i * side, frame().size.width, kLineThickness));
    for (int i = 0; i < kColumns; ++i) add(ui::Rect(i * side, 0, kLineThickness, lines * side));
}

void ZavBaseCollectionView::reloadData() {
    for (const ui::ViewPtr& tile : m_tiles) tile->removeFromSuperview();
    m_tiles.clear();
    const int records = int(m_array->size());
    const ui::Color text = TableColour(m_locator.GetColorInfo().get(),
                                       core::ColourProperty::table_TextColor, ui::Color::Black());
    for (int i = 0; i < numberOfItems(); ++i) {
        ui::ViewPtr tile;
        if (i >= records) {
            auto more = ui::MakeView<MoreTile>(this);
            auto image = ui::MakeView<ui::ImageView>(
                m_locator.GetZavSkinImg2("ZavController_Resource", "more"));
            image->setContentMode(ui::ContentMode::kCenter);
            image->setFrame(ui::Rect(0, 0, m_side, m_side));
            image->setUserInteractionEnabled(false);
            more->addSubview(image);
            tile = more;
        } else {
            ZavBaseCollectionCellStruct& record = (*m_array)[size_t(i)];
            auto cell = ui::MakeView<ZavBaseCollectionViewCell>(this);
            cell->index = i;
            cell->imageView->setImage(record.image);
            cell->rightTopButton->setImage(m_rightTopButtonImage, ui::kControlStateNormal);
            record.bHideRightTopButton = !m_bEditMode;
            cell->titleLabel->setText(record.title);
            cell->titleLabel->setTextColor(text);
            if (bShowRightTopButton) cell->rightTopButton->setHidden(record.bHideRightTopButton);
            cell->imageNewView->setHidden(!record.bShowNew);
            cell->rightTopButton->setTag(i);
            std::weak_ptr<ui::View> weak = weak_from_this();
            cell->rightTopButton->addTarget(
                [weak](ui::Button& sender) {
                    ui::ViewPtr keep = sender.shared_from_this();
                    if (auto grid = weak.lock())
                        static_cast<ZavBaseCollectionView&>(*grid).btnDeleteClick(&sender);
                },
                ui::kControlEventTouchUpInside);
            tile = cell;
        }
        tile->setTag(i);
        insertSubviewAtIndex(tile, m_tiles.size());  // under the divider lines
        m_tiles.push_back(tile);
    }
    PlaceTiles();
    const int lines = numberOfItems() == 0 ? 0 : (numberOfItems() - 1) / kColumns + 1;
    setContentSize(ui::Size(frame().size.width, lines * m_side));
    setAlwaysBounceVertical(true);
}

void ZavBaseCollectionView::PlaceTiles() {
    for (size_t i = 0; i < m_tiles.size(); ++i)
        if (!m_dragging || size_t(*m_dragging) != i) m_tiles[i]->setFrame(rectForItem(int(i)));
}

void ZavBaseCollectionView::selectItem(int index) {
    if (m_bEditMode && bShowRightTopButton) {
        m_bEditMode = false;
        reloadData();
        return;
    }
    if (index < 0 || index >= numberOfItems()) return;
    if (index >= int(m_array->size())) {
        if (delegateExtend != nullptr) delegateExtend->clickMore();
    } else if (delegateExtend != nullptr) {
        // A copy: the owner may change the list while it handles the press.
        const ZavBaseCollectionCellStruct record = (*m_array)[size_t(index)];
        delegateExtend->clickItemAtIndex(index, record);
    }
}

bool ZavBaseCollectionView::canMoveItem(int index) const {
    return index >= 0 && index < int(m_array->size());
}

bool ZavBaseCollectionView::canMoveItem(int from, int to) const {
    return canMoveItem(from) && canMoveItem(to);
}

void ZavBaseCollectionView::willMoveItem(int from, int to) {
    const int records = int(m_array->size());
    if (from == records || to == records || !canMoveItem(from, to)) return;
    ZavBaseCollectionCellStruct record = std::move((*m_array)[size_t(from)]);
    m_array->erase(m_array->begin() + from);
    m_array->insert(m_array->begin() + to, std::move(record));
    // The tiles follow the records.
    ui::ViewPtr tile = m_tiles[size_t(from)];
    m_tiles.erase(m_tiles.begin() + from);
    m_tiles.insert(m_tiles.begin() + to, tile);
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setTag(int(i));
        if (auto* cell = dynamic_cast<ZavBaseCollectionViewCell*>(m_tiles[i].get())) {
            cell->index = int(i);
            cell->rightTopButton->setTag(int(i));
        }
    }
}

void ZavBaseCollectionView::DragChanged(ui::GestureRecognizer& press) {
    const ui::Point p = press.locationInView(this);
    switch (press.state()) {
        case ui::GestureRecognizer::State::kBegan: {
            std::optional<int> index = itemAtPoint(p);
            if (!index || !canMoveItem(*index)) return;
            platform::SystemLog("will begin drag");
            m_dragging = index;
            bringSubviewToFront(m_tiles[size_t(*index)].get());
            m_tiles[size_t(*index)]->setAlpha(0.8);
            platform::SystemLog("did begin drag");
            break;
        }
        case ui::GestureRecognizer::State::kChanged: {
            if (!m_dragging) return;
            m_tiles[size_t(*m_dragging)]->setCenter(p);
            std::optional<int> target = itemAtPoint(p);
            if (target && *target != *m_dragging && canMoveItem(*m_dragging, *target)) {
                willMoveItem(*m_dragging, *target);
                m_dragging = target;
                PlaceTiles();
            }
            break;
        }
        case ui::GestureRecognizer::State::kEnded:
        case ui::GestureRecognizer::State::kCancelled:
            if (m_dragging) EndDrag();
            break;
        default:
            break;
    }
}

void ZavBaseCollectionView::EndDrag() {
    platform::SystemLog("will end drag");
    m_dragging.reset();
    platform::SystemLog("did end drag");
    m_bEditMode = true;
    reloadData();
    // The divider lines stay on top of the tiles.
    for (const ui::ViewPtr& line : m_lines) bringSubviewToFront(line.get());
    if (delegateExtend != nullptr) delegateExtend->dragFinished();
}

void ZavBaseCollectionView::btnDeleteClick(const ui::Button* sender) {
    if (sender == nullptr || !m_bEditMode) return;
    const int t = sender->tag();
    if (t < 0 || t >= int(m_array->size())) return;
    if (delegateExtend != nullptr) delegateExtend->rightTopButtonClick((*m_array)[size_t(t)], t);
    // The delegate may have changed the list meanwhile.
    if (t < int(m_array->size())) m_array->erase(m_array->begin() + t);
    reloadData();
}

}  // namespace shell
