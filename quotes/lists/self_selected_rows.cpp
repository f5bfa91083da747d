// The table side of the self-selected list: the row count (with the empty
// notice and the place of the sync bar), one cell per row with name, code,
// price, change and the switchable indicator, taps that open a stock page,
// and deletes from a row's swipe button.
#include <cmath>
#include <cstdio>

#include "colour_info.h"
#include "frame_theme.h"
#include "position_info.h"
#include "self_selected_screen.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"
#include "zxg_manager.h"

namespace quotes {

namespace {

constexpr int kPriceTag = 10000;
constexpr int kIndicatorTag = 10001;
constexpr int kChangeTag = 10002;
constexpr int kBlockTag = 10003;

std::string Format(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string Decimals(double v, int decimals, bool plus) {
    const std::string f =
        std::string(plus ? "+" : "") + "%." + std::to_string(std::clamp(decimals, 0, 6)) + "f";
    return Format(f.c_str(), v);
}

// Fits a label's font to its width: one point smaller at a time, not below 8.
void FitFont(ui::Label& label, const std::string& text, double size, bool bold) {
    double s = std::floor(size);
    if (s >= 9) {
        const double limit = label.frame().width() - 2;
        while (s > 8 && shell::sizeWithMyFont(text, shell::zavFontOfSize(s, bold)).width >= limit)
            s -= 1;
    }
    label.setFont(shell::zavFontOfSize(s, bold));
}

}  // namespace

// The text the indicator column shows for a value.
std::string IndicatorText(int index, double v, const std::string& breed) {
    const std::string ratio = Format("%.2f%%", v * 100);
    const double f = std::atof(ratio.c_str());
    const bool stock = breed == "ABGG" || breed == "SBGG" || breed == "HKGG";
    if (index == 0) return f > 0 ? "+" + ratio : ratio;
    if (f <= 0) return "--";
    if (index == 1) {
        if (!stock) return "--";
        if (v >= 1e8) return Format("%.0f", v / 1e8) + "亿";
        if (v >= 1e4) return Format("%.0f", v / 1e4) + "万";
        if (v > 0.001) return Format("%.0f", v);
        return "0.00";
    }
    if (index == 2) return stock ? Format("%.1f", v) : "--";
    if (index == 3) return Format("%.2f%%", v);
    return ratio;
}

double EZavZXGController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return Size(&core::PositionInfo::ZXGrid_Height, 60);
}

double EZavZXGController::heightForHeaderInSection(ui::TableView&, int) {
    for (CustomMarketLabel* cell : {m_lable1.get(), m_lable2.get(), m_lable3.get()})
        if (cell) cell->setHidden(hideZSView);
    const double h =
        Size(&core::PositionInfo::ZXGridHead_Height, 30) + (hideZSView ? 0 : StripHeight());
    if (m_HeadView) m_HeadView->setFrame(ui::Rect(0, 0, m_table ? m_table->frame().width() : 0, h));
    return h;
}

ui::ViewPtr EZavZXGController::viewForHeaderInSection(ui::TableView&, int) {
    SetTitles();
    return m_HeadView;
}

int EZavZXGController::numberOfRowsInSection(ui::TableView& table, int) {
    const int n = int(m_SecusInfo.size());
    for (ui::View* v :
         {static_cast<ui::View*>(m_addzxgview.get()), static_cast<ui::View*>(m_addzxgtip.get())}) {
        if (!v) continue;
        v->setAlpha(n > 0 ? 0 : 1);
        v->setUserInteractionEnabled(n == 0);
        if (n > 0)
            m_zxgview->sendSubviewToBack(v);
        else
            m_zxgview->bringSubviewToFront(v);
    }
    if (!m_bshowsyncview || !m_syncview) return n;
    const double rowH = Size(&core::PositionInfo::ZXGrid_Height, 60);
    const double H = heightForHeaderInSection(table, 0) + rowH * (n + 1);
    const ui::Rect t = table.frame();
    if (H > t.height()) {
        if (m_syncview->superview() == m_zxgview.get()) m_syncview->removeFromSuperview();
        return n + 1;
    }
    // The list fits: the bar docks at the bottom of the table area.
    m_syncview->removeFromSuperview();
    m_syncview->setFrame(ui::Rect(t.x(), t.y() + t.height() - rowH, t.width(), rowH));
    if (auto* line = m_syncview->viewWithTag(1000)) line->setAlpha(1);
    m_zxgview->addSubview(m_syncview);
    return n;
}

ui::TableViewCellPtr EZavZXGController::cellForRowAtIndexPath(ui::TableView& table,
                                                              ui::IndexPath path) {
    const size_t n = m_SecusInfo.size();
    const ui::Color back = Colour(int(core::ColourProperty::table_BackColor), ui::Color::White());
    if (m_bshowsyncview && m_syncview && size_t(path.row) == n) {
        auto cell =
            std::make_shared<ui::TableViewCell>("CELL_SYNC", ui::TableViewCell::Style::kSubtitle);
        cell->setBackgroundColor(back);
        cell->contentView().setBackgroundColor(back);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        m_syncview->removeFromSuperview();
        m_syncview->setFrame(
            ui::Rect(0, 0, table.frame().width(), heightForRowAtIndexPath(table, path)));
        if (auto* line = m_syncview->viewWithTag(1000)) line->setAlpha(0);
        cell->addSubview(m_syncview);
        return cell;
    }
    if (size_t(path.row) >= n) {
        auto cell = std::make_shared<ui::SwipeableTableViewCell>(
            "CellZXG" + std::to_string(path.row) + "_", ui::TableViewCell::Style::kSubtitle);
        cell->setDelegate(this);
        cell->setBackgroundColor(back);
        return cell;
    }
    return DataCell(size_t(path.row));
}

ui::TableViewCellPtr EZavZXGController::DataCell(size_t row) {
    const SelfSelectedRow& r = m_SecusInfo[row];
    const double W = m_table->frame().width();
    const double C = show4Col ? 4 : 3, w = W / C;
    const double h = Size(&core::PositionInfo::ZXGrid_Height, 60);
    const core::PositionInfo* p = m_PosInfo.get();
    auto bold = [p](float (core::PositionInfo::*get)() const) { return p && (p->*get)() != 0; };

    const std::string price = Decimals(r.now, r.decimals, false);
    const double v = m_nzbindex >= 0 && size_t(m_nzbindex) < r.indicators.size()
                         ? r.indicators[size_t(m_nzbindex)]
                         : 0;
    const double c = r.quoted ? r.change : 0;
    const std::string change = r.quoted ? Decimals(c, r.decimals, c >= 0.0001) : "";

    auto cell = std::make_shared<ui::SwipeableTableViewCell>(
        "CellZXG" + std::to_string(row) + "_" + r.code(), ui::TableViewCell::Style::kSubtitle);
    cell->setContainingTableView(m_table.get());
    cell->setDelegate(this);
    if (haveRightUtilityButtons) {
        std::vector<ui::UtilityButton> buttons;
        if (haveMoreBtn)
            buttons.push_back(
                {shell::DisplayText("更多"), ui::Color::FromRgb(0.78, 0.78, 0.80, 1)});
        buttons.push_back({shell::DisplayText("删除"), ui::Color::FromRgb(1.0, 0.231, 0.188, 1)});
        cell->setRightUtilityButtons(std::move(buttons));
    }
    ui::View& content = cell->contentView();
    auto label = [&](const ui::Rect& frame, ui::TextAlignment align) {
        auto l = ui::MakeView<ui::Label>(frame);
        l->setBackgroundColor(ui::Color::Clear());
        l->setTextAlignment(align);
        content.addSubview(l);
        return l;
    };
    const double xp = std::trunc(w) - (show4Col ? 0 : 20);
    auto priceLabel = label(ui::Rect(xp, 2, w - 5, h - 4), ui::TextAlignment::kRight);
    priceLabel->setTag(kPriceTag);
    priceLabel->setText(price);
    priceLabel->setTextColor(UpDown("ZXGrid_PriceColor", 2));
    double x1 = std::trunc(xp + w - 5), x2 = x1;
    std::shared_ptr<ui::Label> changeLabel;
    if (show4Col) {
        changeLabel = label(ui::Rect(x1 - 10, 2, w - 4, h - 4), ui::TextAlignment::kRight);
        changeLabel->setTag(kChangeTag);
        changeLabel->setText(change);
        changeLabel->setTextColor(UpDown("ZXGrid_UpDownColor", c >= 0 && c < 0.00001 ? 2
                                                               : c > 0               ? 0
                                                                                     : 1));
        x2 = std::trunc(x1 + w + 6);
    }
    const double b = std::trunc(float(W / C - 6)) - (show4Col ? 0 : 30);
    const double xi = show4Col ? x2 : x1 + 40;
    const double u = Size(&core::PositionInfo::ZXGrid_FontUpDownHeight, 16);
    auto tap = [this](ui::View& v) {
        v.setUserInteractionEnabled(true);
        v.addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            [this](ui::GestureRecognizer&) { OnChangeZb(); }));
    };
    auto area = label(ui::Rect(xi - 5, 0, W - xi, h), ui::TextAlignment::kLeft);
    tap(*area);
    auto block =
        label(ui::Rect(xi + 10, (h - u) / 2 - 6, b - 16, u + 12), ui::TextAlignment::kRight);
    block->setTag(kBlockTag);
    block->setCornerRadius(3);
    block->setClipsToBounds(true);
    int flag = 2;
    if (m_nzbindex == 0) {
        const double g = std::atof(Format("%.2f", v * 100).c_str());
        flag = g >= 0 && g < 0.00001 ? 2 : g > 0 ? 0 : 1;
    }
    block->setBackgroundColor(UpDown("ZXGrid_UpDownColor", flag));
    tap(*block);
    const std::string breed = m_SDKDelegate.GetBreedTypeStr(int16_t(r.setcode()), r.code());
    const std::string indicatorText = IndicatorText(m_nzbindex, v, breed);
    auto text = label(ui::Rect(xi + 10, (h - u) / 2, b - 19, u), ui::TextAlignment::kRight);
    text->setTag(kIndicatorTag);
    text->setTextColor(ui::Color::White());
    text->setText(indicatorText);
    tap(*text);

    const double fh = Size(&core::PositionInfo::ZXGrid_FontHeight, 20);
    const double fc = Size(&core::PositionInfo::ZXGrid_FontHeightCode, 14);
    const double sp = Size(&core::PositionInfo::ZXGrid_Space, 2);
    const double edge = Size(&core::PositionInfo::ZXGrid_Edge, 10);
    const double yn = (h - fc - fh - sp) / 2;
    const ui::Font nameFont = shell::zavFontOfSize(Size(&core::PositionInfo::ZXGrid_Font, 16),
                                                   bold(&core::PositionInfo::ZXGrid_FontBold));
    const ui::Font codeFont = shell::zavFontOfSize(Size(&core::PositionInfo::ZXGrid_FontCode, 12),
                                                   bold(&core::PositionInfo::ZXGrid_FontCodeBold));
    const std::string name = r.shownName(), code = r.code();
    auto nameLabel = label(
        ui::Rect(edge, yn, std::min(shell::sizeWithMyFont(name, nameFont).width, xp - 10), fh),
        ui::TextAlignment::kLeft);
    nameLabel->setText(name);
    nameLabel->setTextColor(
        Colour(int(core::ColourProperty::ZXGrid_NameColor), ui::Color::Black()));
    auto codeLabel =
        label(ui::Rect(edge, yn + fh + sp,
                       std::min(shell::sizeWithMyFont(code, codeFont).width, xp - 10), fc),
              ui::TextAlignment::kLeft);
    codeLabel->setText(code);
    codeLabel->setFont(codeFont);
    codeLabel->setTextColor(Colour(int(core::ColourProperty::ZXGrid_CodeColor), ui::Color::Gray()));

    const double priceSize = Size(&core::PositionInfo::ZXGrid_FontPrice, 17);
    const bool priceBold = bold(&core::PositionInfo::ZXGrid_FontPriceBold);
    FitFont(*nameLabel, name, Size(&core::PositionInfo::ZXGrid_Font, 16),
            bold(&core::PositionInfo::ZXGrid_FontBold));
    FitFont(*priceLabel, price, priceSize, priceBold);
    if (changeLabel) FitFont(*changeLabel, change, priceSize, priceBold);
    FitFont(*text, indicatorText, Size(&core::PositionInfo::ZXGrid_FontUpDown, 14),
            bold(&core::PositionInfo::ZXGrid_FontUpDownBold));
    content.bringSubviewToFront(text.get());

    ui::Color rowBack = ui::Color::Clear();
    if (m_SDKDelegate.GetColorStyle() != 1)
        rowBack = Colour(int(row % 2 == 0 ? core::ColourProperty::ZXGrid_OddRowBackColor
                                          : core::ColourProperty::ZXGrid_EvenRowBackColor),
                         ui::Color::White());
    cell->setBackgroundColor(rowBack);
    content.setBackgroundColor(rowBack);
    cell->setSlidingContentBackgroundColor(rowBack);
    if (show4Col) {
        auto strip = label(ui::Rect(x2, 0, 2, h), ui::TextAlignment::kLeft);
        strip->setBackgroundColor(rowBack);
    }
    cell->setTag(int(row));
    return cell;
}

void EZavZXGController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // The tap's highlight goes: the row is not left grey under the stock page
    // and when the list shows again.
    table.deselectRowAtIndexPath(path, true);
    if (size_t(path.row) >= m_SecusInfo.size()) return;
    Send({{"MSGTYPE", "GGVIEW"},
          {"PARAM0", platform::Array{platform::Value(m_SecusInfo[size_t(path.row)].entry)}},
          {"PARAM1", 0}});
}

void EZavZXGController::didTriggerRightUtilityButtonWithIndex(ui::SwipeableTableViewCell& cell,
                                                              int index) {
    // A data cell's tag is its row.
    const auto row = size_t(cell.tag());
    if (cell.tag() < 0 || row >= m_SecusInfo.size()) return;
    if (index == 0 && haveMoreBtn) {
        cell.hideUtilityButtonsAnimated(false);
        Send({{"MSGTYPE", "ZXGMORE"}, {"PARAM0", m_SecusInfo[row].entry}});
        return;
    }
    if (index == 0 || index == 1) DeleteRow(row);
}

bool EZavZXGController::DeleteRow(size_t row) {
    if (row >= m_SecusInfo.size() || !m_ZAVZXGProtocol) return false;
    const platform::Dictionary entry = m_SecusInfo[row].entry;
    // The manager must not tell this screen of its own delete.
    ObserveList(false);
    const bool deleted = m_ZAVZXGProtocol->DelZXG(entry);
    ObserveList(true);
    if (!deleted) {
        // The stored list did not change: the row stays.
        ShowNotice(shell::DisplayText("删除自选失败"));
        ReloadTable();
        return false;
    }
    m_SecusInfo.erase(m_SecusInfo.begin() + std::ptrdiff_t(row));
    // The row count may drop by two when the sync bar stops being a row:
    // reloading keeps the table consistent.
    ReloadTable();
    return true;
}

bool EZavZXGController::DeleteZxgFrom3DTouch(ui::Point point) {
    if (!m_table || !isViewLoaded()) return false;
    const auto path =
        m_table->indexPathForRowAtPoint(view()->convertPointToView(point, m_table.get()));
    if (!path || size_t(path->row) >= m_SecusInfo.size()) return false;
    return DeleteRow(size_t(path->row));
}

void EZavZXGController::GotoGG(uint64_t setCode, const std::string& gpCode, const std::string& name,
                               uint64_t target) {
    platform::Dictionary secu{{"ZQSETCODE", int64_t(setCode)}, {"TARGET", int64_t(target)}};
    if (!name.empty()) secu.Set("ZQNAME", name);
    if (!gpCode.empty()) secu.Set("ZQCODE", gpCode);
    Send(
        {{"MSGTYPE", "GGVIEW"}, {"PARAM0", platform::Array{platform::Value(secu)}}, {"PARAM1", 0}});
}

void EZavZXGController::ReloadTable() {
    if (m_table) m_table->reloadData();
}

}  // namespace quotes
