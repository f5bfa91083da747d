#include "layout_grid_page.h"

#include <cmath>

#include "log/system_log.h"
#include "run_param.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace shell {
namespace {

const char kGroup[] = "HomeData";
const char kGridCell[] = "CellGrid";
const char kHeadCell[] = "CellHead";
// The navigation bar, the tab bar and the status strip over and under the
// page's table.
constexpr double kBarsHeight = 50 + 44 + 20;

unsigned ColumnCount(const ZavItemInfo& group) {
    if (group.preParam.empty()) return ZavViewLayoutController::kDefaultColumns;
    const int64_t n = core::GetRunParamInteger("ColNum", group.preParam).value_or(0);
    if (n <= 0) {
        // A grid of no columns cannot be laid out: four, as without RunParam.
        platform::SystemLogf("layout grid: group \"%s\" has no column count (\"%s\"), 4 used",
                             group.itemID.c_str(), group.preParam.c_str());
        return ZavViewLayoutController::kDefaultColumns;
    }
    return unsigned(std::min<int64_t>(n, 64));
}

}  // namespace

ZavLayoutGridCell::ZavLayoutGridCell(const std::string& reuseIdentifier, ZavServiceLocator& locator)
    : ui::TableViewCell(reuseIdentifier), m_sdkdelegate(locator) {}

void ZavLayoutGridCell::setCellInfo(const CellInfo& info) {
    ui::View& content = contentView();
    while (!content.subviews().empty()) content.subviews().back()->removeFromSuperview();
    m_array.clear();
    if (!info.zavIteminfo || info.colNum == 0) return;
    const double w = MainScreenWidth();
    const double c = info.colNum;
    const double height = SetSize(kGroup, "Height");
    const double icon = SetSize(kGroup, "IconX");
    const double space = SetSize(kGroup, "Space");
    const double space2 = SetSize(kGroup, "Space2");
    const ui::Color text = SchemeColor(kGroup, "TextColor");
    const ui::Font font = ui::Font::SystemFont(SetFont(kGroup, "Font"));
    double x = 0, y = 0;
    unsigned k = 0;
    const std::vector<ZavItemPtr>& children = info.zavIteminfo->childItems;
    for (size_t i = 0; i < children.size(); ++i) {
        const ZavItemInfo& child = *children[i];
        auto button = ui::MakeView<ui::Button>(ui::Rect(x, y, w / c, height));
        button->setTag(kFirstTag + int(i));
        button->addTarget(
            [this](ui::Button& sender) {
                ui::ViewPtr keep = sender.shared_from_this();
                btnClick(sender);
            },
            ui::kControlEventTouchUpInside);
        content.addSubview(button);
        x = std::floor(x + w / c);
        if (k + 1 == info.colNum) {
            y = std::floor(y + height);
            x = 0;
            k = 0;
        } else {
            ++k;
        }
        auto image = ui::MakeView<ui::ImageView>(ui::Rect((w / c - icon) * 0.5, space, icon, icon));
        image->setImage(m_sdkdelegate.GetZavSkinImg2("ZavController_Resource", child.image));
        image->setUserInteractionEnabled(false);
        button->addSubview(image);
        auto label =
            ui::MakeView<ui::Label>(ui::Rect(0, height - space2 - icon * 0.5, w / c, icon * 0.5));
        label->setText(DisplayText(child.title));
        label->setTextColor(text);
        label->setFont(font);
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setUserInteractionEnabled(false);
        button->addSubview(label);
        auto record = std::make_shared<ZavItemInfo>();
        record->itemID = child.itemID;
        record->title = child.title;
        record->type = child.type;
        record->preParam = child.preParam;
        record->runTag = child.runTag;
        m_array.push_back(record);
    }
}

void ZavLayoutGridCell::btnClick(const ui::View& button) {
    const int position = button.tag() - kFirstTag;
    if (position < 0 || size_t(position) >= m_array.size()) return;
    if (unitDelgate != nullptr) unitDelgate->OnItemClick(m_array[size_t(position)]);
}

ZavViewLayoutController::ZavViewLayoutController(ZavServiceLocator& locator, FrameConfigInfo& fci,
                                                 ZavItemPtr item)
    : m_appDelegate(locator), m_fci(fci), m_ZavItemInfo(std::move(item)) {
    if (!m_ZavItemInfo) return;
    for (const ZavItemPtr& child : m_ZavItemInfo->childItems) {
        if (!child || child->templateName != "Grid") continue;
        m_data.push_back({2, child, 0});
        m_data.push_back({0, child, ColumnCount(*child)});
    }
}

ZavViewLayoutController::~ZavViewLayoutController() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void ZavViewLayoutController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Color back = SchemeColor(kGroup, "BackColor");
    view()->setBackgroundColor(back);
    const ui::Rect bounds = view()->bounds();
    m_table = ui::MakeView<ui::TableView>(
        ui::Rect(0, 0, bounds.size.width, bounds.size.height - kBarsHeight));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setBackgroundColor(back);
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setSeparatorColor(SchemeColor(kGroup, "DivideColor"));
    m_table->setTableFooterView(ui::MakeView<ui::View>());
    m_table->setSeparatorInset({});
    view()->addSubview(m_table);
}

void ZavViewLayoutController::changeLanguage() {
    if (m_table) m_table->reloadData();
}

void ZavViewLayoutController::changeScheme() {
    const ui::Color back = SchemeColor(kGroup, "BackColor");
    if (isViewLoaded()) view()->setBackgroundColor(back);
    if (m_table) {
        m_table->setBackgroundColor(back);
        m_table->reloadData();
    }
}

double ZavViewLayoutController::rowHeight(const CellInfo& row) const {
    if (row.type == 2) return SetSize(kGroup, "TitleHeight");
    const size_t count = row.zavIteminfo ? row.zavIteminfo->childItems.size() : 0;
    if (row.colNum == 0) return count > 0 ? SetSize(kGroup, "Height") : 0;
    const size_t lines = (count + row.colNum - 1) / row.colNum;
    return double(lines) * SetSize(kGroup, "Height");
}

int ZavViewLayoutController::numberOfRowsInSection(ui::TableView&, int) {
    return int(m_data.size());
}

double ZavViewLayoutController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || size_t(path.row) >= m_data.size()) return 0;
    return rowHeight(m_data[size_t(path.row)]);
}

ui::TableViewCellPtr ZavViewLayoutController::cellForRowAtIndexPath(ui::TableView& table,
                                                                    ui::IndexPath path) {
    if (path.row < 0 || size_t(path.row) >= m_data.size())
        return std::make_shared<ui::TableViewCell>();
    const CellInfo& row = m_data[size_t(path.row)];
    const double w = MainScreenWidth();
    // Hairlines on the widest phones are thinner.
    const double t = int(w) == 414 ? 0.25 : 0.5;
    ui::TableViewCellPtr cell;
    if (row.type == 0) {
        cell = table.dequeueReusableCellWithIdentifier(kGridCell);
        if (!cell) cell = std::make_shared<ZavLayoutGridCell>(kGridCell, m_appDelegate);
        cell->setBackgroundColor(SchemeColor(kGroup, "BackColor"));
        auto& grid = static_cast<ZavLayoutGridCell&>(*cell);
        grid.setCellInfo(row);
        grid.unitDelgate = this;
    } else {
        cell = table.dequeueReusableCellWithIdentifier(kHeadCell);
        if (!cell) cell = std::make_shared<ui::TableViewCell>(kHeadCell);
        ui::View& content = cell->contentView();
        while (!content.subviews().empty()) content.subviews().back()->removeFromSuperview();
        const double titleHeight = SetSize(kGroup, "TitleHeight");
        auto label =
            ui::MakeView<ui::Label>(ui::Rect(SetSize(kGroup, "SpaceX"), 0, 200, titleHeight));
        label->setText(DisplayText(row.zavIteminfo ? row.zavIteminfo->title : std::string()));
        label->setTextColor(SchemeColor(kGroup, "TitleTextColor"));
        label->setFont(ui::Font::SystemFont(SetFont(kGroup, "FontTitle")));
        label->setTextAlignment(ui::TextAlignment::kLeft);
        content.addSubview(label);
        cell->setBackgroundColor(SchemeColor(kGroup, "TitleBackColor"));
        auto line = ui::MakeView<ui::View>(ui::Rect(0, titleHeight - t - 0.25, w, t));
        line->setBackgroundColor(SchemeColor(kGroup, "DivideColor"));
        content.addSubview(line);
    }
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    return cell;
}

void ZavViewLayoutController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
}

void ZavViewLayoutController::OnItemClick(const ZavItemPtr& item) {
    if (!item) return;
    ZavItemPtr tool = m_fci.GetToolItem(item->runTag);
    if (!tool) return;
    const int64_t first = core::GetRunParamInteger("FirstItem", item->preParam).value_or(0);
    std::string initialTitle;
    if (first >= 0 && size_t(first) < tool->childItems.size() && tool->childItems[size_t(first)])
        initialTitle = tool->childItems[size_t(first)]->title;
    if (!makeTabPage) {
        platform::SystemLogf("layout grid: no tab pages to open \"%s\"", tool->itemID.c_str());
        return;
    }
    std::shared_ptr<ui::ViewController> page = makeTabPage(tool, initialTitle, vcdelegate);
    if (!page) return;
    page->setTitle(tool->title);
    if (std::shared_ptr<ui::ViewController> root = tabRootVC.lock())
        if (ui::NavigationController* nav = root->navigationController())
            nav->pushViewController(page, true);
}

}  // namespace shell
