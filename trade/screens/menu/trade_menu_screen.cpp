// The trade menu's rows, cells and layout; its actions and gates are in
// trade_menu_actions.cpp.
#include "trade_menu_screen.h"

#include <cmath>

#include "frame_theme.h"
#include "ui/navigation_controller.h"
#include "nav_bar_kit.h"
#include "page_style.h"
#include "run_param.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "zav_core_sdk_delegate.h"

namespace trade {
namespace {

const char* const kReuse[] = {"CellGrid",      "CellList",          "CellHead",
                              "CellChildGrid", "CellChildGroupSep", "CellChildGroupTitle"};

std::shared_ptr<ui::Label> PlainLabel(const ui::Rect& frame, const std::string& text,
                                      double fontSize, ui::Color colour,
                                      ui::TextAlignment alignment) {
    auto label = ui::MakeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::SystemFont(fontSize));
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(ui::Color::Clear());
    label->setUserInteractionEnabled(false);
    return label;
}

void RemoveContent(ui::View& content) {
    std::vector<ui::View*> old;
    for (const auto& sub : content.subviews()) old.push_back(sub.get());
    for (ui::View* sub : old) sub->removeFromSuperview();
}

}  // namespace

MenuGridCell::MenuGridCell(const std::string& reuseIdentifier, core::ZAVCoreSDKDelegate* locator)
    : ui::TableViewCell(reuseIdentifier), m_locator(locator) {
    setSelectionStyle(SelectionStyle::kNone);
}

void MenuGridCell::setCellInfo(const MenuCellInfo& info) {
    RemoveContent(contentView());
    m_array.clear();
    if (!info.zavIteminfo || info.colNum == 0) return;
    const double width = shell::MainScreenWidth() / double(info.colNum);
    const double h = MenuSize("TradeGrid", "Height");
    const double spaceX = MenuSize("TradeGrid", "SpaceX");
    const double spaceY = MenuSize("TradeGrid", "SpaceY");
    const double icon = MenuSize("TradeGrid", "IconX");
    const double space = MenuSize("TradeGrid", "Space");
    const double space2 = MenuSize("TradeGrid", "Space2");
    auto image = [this](const std::string& name) -> ui::ImagePtr {
        if (m_locator == nullptr || name.empty()) return nullptr;
        return m_locator->GetZavSkinImg2("ZavJyCoreV2_Resource", name);
    };
    double x = 0, y = 0;
    const std::vector<shell::ZavItemPtr>& entries = info.zavIteminfo->childItems;
    for (size_t i = 0; i < entries.size(); ++i) {
        const shell::ZavItemPtr& entry = entries[i];
        auto button = ui::MakeView<ui::Button>(ui::Rect(x, y, width, h));
        button->setTag(kTradeEntryTagBase + int(i));
        const int tag = button->tag();
        button->addTarget([this, tag](ui::Button&) { btnClick(tag); },
                          ui::kControlEventTouchUpInside);
        auto frame = ui::MakeView<ui::ImageView>(
            ui::Rect(spaceX, spaceY, width - 2 * spaceX, h - 2 * spaceY));
        frame->setImage(image("gridcellframe"));
        frame->setUserInteractionEnabled(false);
        button->addSubview(frame);
        auto iconView =
            ui::MakeView<ui::ImageView>(ui::Rect((width - icon) / 2, space, icon, icon));
        iconView->setImage(image(entry ? entry->image : std::string()));
        iconView->setUserInteractionEnabled(false);
        button->addSubview(iconView);
        button->addSubview(PlainLabel(
            ui::Rect(0, h - space2 - icon / 2, width, icon / 2),
            MenuText(entry ? entry->title : std::string()), MenuFont("TradeGrid", "Font"),
            MenuColour("TradeGrid", "TxtColor"), ui::TextAlignment::kCenter));
        contentView().addSubview(button);

        // A tap hands on a copy without template or children: a grid entry
        // acts by its type alone.
        auto copy = std::make_shared<shell::ZavItemInfo>();
        if (entry) {
            copy->itemID = entry->itemID;
            copy->title = entry->title;
            copy->type = entry->type;
            copy->preParam = entry->preParam;
            copy->runTag = entry->runTag;
        }
        m_array.push_back(copy);

        if ((i + 1) % info.colNum == 0) {
            y += std::floor(h);
            x = 0;
        } else {
            x += std::floor(width);
        }
    }
}

void MenuGridCell::btnClick(int tag) {
    const int index = tag - kTradeEntryTagBase;
    if (m_delegate == nullptr || index < 0 || size_t(index) >= m_array.size()) return;
    m_delegate->OnTradeItemClick(m_array[size_t(index)]);
}

TradeMenuScreen::TradeMenuScreen(TradeScreenServices services, shell::ZavItemPtr item,
                                 uint64_t hostType)
    : TradeBaseController(services.locator, services.gate),
      m_services(std::move(services)),
      m_HostType(hostType),
      m_zavItemInfo(std::move(item)) {
    BuildRows();
}

void TradeMenuScreen::BuildRows() {
    m_builtWidth = shell::MainScreenWidth();
    if (!m_zavItemInfo) return;
    for (const shell::ZavItemPtr& child : m_zavItemInfo->childItems) {
        if (!child) continue;
        if (child->templateName == "Grid") {
            m_data.push_back({MenuCellInfo::kGrid, child, MenuColumns(child->preParam, 4)});
        } else if (child->templateName == "ListView") {
            const int64_t showTitle =
                core::GetRunParamInteger("ShowTitle", child->preParam).value_or(0);
            if (showTitle >= 1) m_data.push_back({MenuCellInfo::kGroupTitle, child, 0});
            for (const shell::ZavItemPtr& entry : child->childItems) {
                if (!entry) continue;
                if (entry->templateName != "ChildGridView") {
                    m_data.push_back({MenuCellInfo::kList, entry, 0});
                    continue;
                }
                m_data.push_back({MenuCellInfo::kHead, entry, 0});
                auto unit = std::make_shared<MenuUnitView>(
                    ui::Rect(0, 0, shell::MainScreenWidth(), 0), sdkDelegate(), entry);
                unit->setUnitDelgate(this);
                m_unitviews[entry->itemID] = unit;
            }
            if (showTitle == 0) m_data.push_back({MenuCellInfo::kSpacer, nullptr, 0});
        }
    }
}

MenuUnitView* TradeMenuScreen::unitView(const std::string& itemID) const {
    auto it = m_unitviews.find(itemID);
    return it != m_unitviews.end() ? it->second.get() : nullptr;
}

double TradeMenuScreen::DividerLine(double screenWidth) {
    return std::floor(screenWidth) == 414 ? 0.25 : 0.5;
}

void TradeMenuScreen::viewDidLoad() {
    ui::View& root = *view();
    root.setBackgroundColor(MenuColour("TradeList", "BackColor"));
    if (m_ispushedVC) {
        auto title = PlainLabel(ui::Rect(0, 0, 100, 20), MenuText(m_zavItemInfo->title), 18,
                                MenuColour("TOPBAR", "TxtColor"), ui::TextAlignment::kCenter);
        navigationItem().titleView = title;
        if (sdkDelegate() != nullptr) {
            std::weak_ptr<ui::ViewController> weak = weak_from_this();
            shell::navitem::setSkinBackButton(navigationItem(), *sdkDelegate(), [weak] {
                auto self = weak.lock();
                if (self && self->navigationController() != nullptr)
                    self->navigationController()->popViewControllerAnimated(true);
            });
        }
    }
    const ui::Rect bounds = root.bounds();
    m_table = ui::MakeView<ui::TableView>(
        ui::Rect(0, 0, bounds.size.width, std::max(0.0, bounds.size.height - (50 + 44 + 20))));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setBackgroundColor(MenuColour("TradeList", "BackColor"));
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setSeparatorColor(MenuColour("TradeList", "DivideColor"));
    m_table->setTableFooterView(ui::MakeView<ui::View>(ui::Rect(0, 0, bounds.size.width, 0)));
    root.addSubview(m_table);
}

void TradeMenuScreen::viewDidLayoutSubviews() {
    // The page is laid out between the bars by its container, so the table
    // fills whatever height the page is given.
    if (!m_table) return;
    m_table->setFrame(view()->bounds());
    // A screen of another width (a resized window): the groups are made
    // again across it, and the rows (grids among them) with them.
    const double width = shell::MainScreenWidth();
    if (width == m_builtWidth) return;
    m_builtWidth = width;
    for (const MenuCellInfo& row : m_data) {
        if (row.type != MenuCellInfo::kHead || !row.zavIteminfo) continue;
        auto unit = std::make_shared<MenuUnitView>(ui::Rect(0, 0, width, 0), sdkDelegate(),
                                                   row.zavIteminfo);
        unit->setUnitDelgate(this);
        m_unitviews[row.zavIteminfo->itemID] = unit;
    }
    m_table->reloadData();
}

void TradeMenuScreen::changeLanguage() {
    if (m_table) m_table->reloadData();
}

void TradeMenuScreen::changeScheme() {
    if (!isViewLoaded()) return;
    view()->setBackgroundColor(MenuColour("TradeList", "BackColor"));
    if (!m_table) return;
    m_table->setBackgroundColor(MenuColour("TradeList", "BackColor"));
    m_table->reloadData();
}

int TradeMenuScreen::numberOfRowsInSection(ui::TableView&, int) { return int(m_data.size()); }

double TradeMenuScreen::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || size_t(path.row) >= m_data.size()) return 0;
    const MenuCellInfo& row = m_data[size_t(path.row)];
    switch (row.type) {
        case MenuCellInfo::kGrid: {
            const size_t entries = row.zavIteminfo ? row.zavIteminfo->childItems.size() : 0;
            const size_t lines = row.colNum ? (entries + row.colNum - 1) / row.colNum : 0;
            return double(lines) * MenuSize("TradeGrid", "Height");
        }
        case MenuCellInfo::kUnit: {
            MenuUnitView* unit = row.zavIteminfo ? unitView(row.zavIteminfo->itemID) : nullptr;
            if (unit == nullptr) return 0;
            unit->setFrame(ui::Rect(0, 0, shell::MainScreenWidth(), unit->GetViewHight()));
            return unit->GetViewHight();
        }
        case MenuCellInfo::kSpacer:
            return MenuSize("TradeHome", "Space");
        default:
            return MenuSize("TradeHome", "Height");
    }
}

void TradeMenuScreen::AddDivider(ui::View& content, double rowHeight) {
    const double width = shell::MainScreenWidth();
    const double line = DividerLine(width);
    auto divider = ui::MakeView<ui::View>(ui::Rect(0, rowHeight - line - 0.25, width, line));
    divider->setBackgroundColor(MenuColour("TradeList", "DivideColor"));
    divider->setUserInteractionEnabled(false);
    content.addSubview(divider);
}

ui::TableViewCellPtr TradeMenuScreen::cellForRowAtIndexPath(ui::TableView& table,
                                                            ui::IndexPath path) {
    const MenuCellInfo& row = m_data[size_t(path.row)];
    const std::string reuse = kReuse[row.type];
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(reuse);
    const double rowH = MenuSize("TradeHome", "Height");
    const std::string title = row.zavIteminfo ? MenuText(row.zavIteminfo->title) : std::string();
    switch (row.type) {
        case MenuCellInfo::kGrid: {
            auto grid = std::dynamic_pointer_cast<MenuGridCell>(cell);
            if (!grid) grid = std::make_shared<MenuGridCell>(reuse, sdkDelegate());
            grid->setBackgroundColor(MenuColour("TradeGrid", "BackColor"));
            grid->setCellInfo(row);
            grid->setUnitDelgate(this);
            return grid;
        }
        case MenuCellInfo::kHead: {
            auto head = std::dynamic_pointer_cast<MenuUnitHeadCell>(cell);
            if (!head) head = std::make_shared<MenuUnitHeadCell>(reuse, sdkDelegate());
            // A reused head takes the colours of the skin in force now.
            head->setBackgroundColor(MenuColour("TradeList", "BackColor1"));
            head->label()->setTextColor(MenuColour("TradeList", "TxtColor"));
            head->setText(title);
            const size_t next = size_t(path.row) + 1;
            head->setIsOpen(next < m_data.size() && m_data[next].type == MenuCellInfo::kUnit);
            // The divider of an earlier use goes before a new one is drawn.
            if (ui::View* old = head->contentView().viewWithTag(1)) old->removeFromSuperview();
            AddDivider(head->contentView(), rowH);
            head->contentView().subviews().back()->setTag(1);
            return head;
        }
        default:
            break;
    }
    if (!cell) cell = std::make_shared<ui::TableViewCell>(reuse);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    RemoveContent(cell->contentView());
    switch (row.type) {
        case MenuCellInfo::kList: {
            cell->setBackgroundColor(MenuColour("TradeList", "BackColor1"));
            const double width = shell::MainScreenWidth();
            double x = 15;
            if (sdkDelegate() != nullptr && row.zavIteminfo && !row.zavIteminfo->image.empty()) {
                if (ui::ImagePtr image = sdkDelegate()->GetZavSkinImg2("ZavJyCoreV2_Resource",
                                                                       row.zavIteminfo->image)) {
                    auto icon = ui::MakeView<ui::ImageView>(ui::Rect(x, (rowH - 24) / 2, 24, 24));
                    icon->setImage(image);
                    cell->contentView().addSubview(icon);
                    x += 24 + 10;
                }
            }
            const ui::Color text = MenuColour("TradeList", "TxtColor");
            const double font = MenuFont("TradeHome", "Font");
            cell->contentView().addSubview(PlainLabel(ui::Rect(x, 0, width - x - 30, rowH), title,
                                                      font, text, ui::TextAlignment::kLeft));
            // The disclosure mark.
            cell->contentView().addSubview(PlainLabel(ui::Rect(width - 25, 0, 15, rowH), "›",
                                                      font + 4, text, ui::TextAlignment::kRight));
            AddDivider(cell->contentView(), rowH);
            break;
        }
        case MenuCellInfo::kUnit: {
            cell->setBackgroundColor(ui::Color::Clear());
            MenuUnitView* unit = row.zavIteminfo ? unitView(row.zavIteminfo->itemID) : nullptr;
            if (unit != nullptr) {
                cell->contentView().addSubview(m_unitviews[row.zavIteminfo->itemID]);
                AddDivider(cell->contentView(), unit->GetViewHight());
            }
            break;
        }
        case MenuCellInfo::kSpacer:
            cell->setBackgroundColor(MenuColour("TradeList", "BackColor"));
            break;
        case MenuCellInfo::kGroupTitle:
            cell->setBackgroundColor(MenuColour("TradeList", "BackColor"));
            cell->contentView().addSubview(
                PlainLabel(ui::Rect(10, 0, view()->bounds().size.width - 10, rowH), title,
                           MenuFont("TradeHome", "Font"), MenuColour("TradeList", "TxtColor"),
                           ui::TextAlignment::kLeft));
            break;
        default:
            break;
    }
    return cell;
}

void TradeMenuScreen::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || size_t(path.row) >= m_data.size()) return;
    const MenuCellInfo row = m_data[size_t(path.row)];
    if (row.type == MenuCellInfo::kList) {
        OnTradeItemClick(row.zavIteminfo);
        return;
    }
    if (row.type != MenuCellInfo::kHead) return;
    auto* head = dynamic_cast<MenuUnitHeadCell*>(table.cellForRowAtIndexPath(path));
    const size_t next = size_t(path.row) + 1;
    const bool open = next < m_data.size() && m_data[next].type == MenuCellInfo::kUnit;
    const ui::IndexPath below{path.section, path.row + 1};
    if (open) {
        m_data.erase(m_data.begin() + long(next));
        table.deleteRowsAtIndexPaths({below}, ui::TableViewRowAnimation::kTop);
    } else {
        m_data.insert(m_data.begin() + long(next), {MenuCellInfo::kUnit, row.zavIteminfo, 0});
        table.insertRowsAtIndexPaths({below}, ui::TableViewRowAnimation::kTop);
    }
    if (head != nullptr) head->setIsOpen(!open);
}

}  // namespace trade
