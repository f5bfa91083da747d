#include "quote_grid_cell.h"

#include <charconv>
#include <cmath>

#include "ui/attributed_text.h"
#include "zav_header_helpers.h"
#include "zav_util.h"

namespace quotes {

namespace {

constexpr std::string_view kUpDownKey = "SCGrid_UpDownColor";
constexpr std::string_view kPriceKey = "SCGrid_PriceColor";
// The fixed column's texts start this far from its left edge.
constexpr double kFixedInset = 16;
// Widths when the grid has none for a column.
constexpr double kDefaultFixedWidth = 100;
constexpr double kDefaultValueWidth = 50;

// Rise or fall by a number: flag 0 above zero, 1 below, nothing otherwise.
std::optional<int32_t> Direction(std::optional<double> value) {
    if (!value || *value == 0 || std::isnan(*value)) return std::nullopt;
    return *value > 0 ? 0 : 1;
}

const std::string* TextAt(const std::vector<std::string>& values, std::optional<size_t> column) {
    if (!column || *column >= values.size()) return nullptr;
    return &values[*column];
}

// Coloured by the row's change: rising, falling, or left at the unchanged
// colour when the change is zero, no number or missing.
void ByChange(GridValueLook& look, const std::vector<std::string>& values,
              const GridTitleColumns& titles, std::string_view key) {
    const std::string* change = TextAt(values, titles.change);
    if (!change) return;
    if (auto flag = Direction(LeadingNumber(*change))) {
        look.tint = GridValueLook::Tint::kUpDown;
        look.key = key;
        look.flag = *flag;
    }
}

// Coloured by its own sign, with a "+" before a rising value.
void Signed(GridValueLook& look) {
    auto flag = Direction(LeadingNumber(look.text));
    if (!flag) return;
    if (*flag == 0 && !look.text.starts_with('+')) look.text.insert(0, "+");
    look.tint = GridValueLook::Tint::kUpDown;
    look.key = kUpDownKey;
    look.flag = *flag;
}

}  // namespace

void GridSortState::Tap(unsigned column) {
    if (column != sortCol) {
        sortCol = column;
        sortType = kSortDescending;
    } else {
        sortType = (sortType + 1) % 3;
    }
}

std::string_view SortMark(unsigned sortType) {
    if (sortType == kSortDescending) return "↓";
    if (sortType == kSortAscending) return "↑";
    return {};
}

GridTitleColumns GridTitleColumns::Find(const std::vector<std::string>& header) {
    GridTitleColumns found;
    for (size_t p = 1; p < header.size(); ++p) {
        const std::string& t = header[p];
        if (t == "涨幅")
            found.change = p - 1;
        else if (t == "量比")
            found.volumeRatio = p - 1;
        else if (t == "现价")
            found.price = p - 1;
        else if (t == "涨速")
            found.riseSpeed = p - 1;
    }
    return found;
}

std::optional<double> LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr == begin) return std::nullopt;
    return negative ? -value : value;
}

GridValueLook LookOfValue(unsigned style, bool embedded, size_t column,
                          const std::vector<std::string>& values, const GridTitleColumns& titles) {
    GridValueLook look;
    if (column < values.size()) look.text = values[column];
    const bool isChange = titles.change == column;
    const bool isPrice = titles.price == column;
    switch (style) {
        case 0:
            if (column == 0)
                ByChange(look, values, titles, kPriceKey);
            else if (isChange)
                Signed(look);
            break;
        case 2:
            if (isChange)
                Signed(look);
            else if (isPrice)
                ByChange(look, values, titles, kUpDownKey);
            else if (column == 1 && !embedded)
                look.tint = GridValueLook::Tint::kLed;
            break;
        case 3:
            // The second column (the paired security) stays plain; the
            // price follows the change.
            if (column != 1 && isPrice) ByChange(look, values, titles, kUpDownKey);
            break;
        case 4:
            if (isChange)
                Signed(look);
            else if (isPrice)
                ByChange(look, values, titles, kPriceKey);
            break;
        default:  // 1, and any other style
            if (isChange) Signed(look);
            break;
    }
    return look;
}

ui::Color GridColour(const std::optional<core::Colour>& colour, ui::Color fallback) {
    if (!colour) return fallback;
    return ui::Color::FromRgb(colour->r, colour->g, colour->b, colour->a);
}

EZavGridViewCell::EZavGridViewCell(std::string reuseIdentifier, Kind kind,
                                   core::ZAVCoreSDKDelegate& locator)
    : ui::GridViewCell(std::move(reuseIdentifier)),
      m_kind(kind),
      m_locator(locator),
      m_colours(locator.GetColorInfo()),
      m_sizes(locator.GetPosInfo()) {
    auto label = [this](int tag) {
        auto l = ui::MakeView<ui::Label>();
        l->setTag(tag);
        l->setBackgroundColor(ui::Color::Clear());
        addSubview(l);
        return l;
    };
    if (kind == Kind::kFixed) {
        m_name = label(kNameTag);
        m_code = label(kCodeTag);
        m_name->setTextAlignment(ui::TextAlignment::kLeft);
        m_code->setTextAlignment(ui::TextAlignment::kLeft);
    } else {
        m_value = label(kValueTagBase);
        m_value->setTextAlignment(ui::TextAlignment::kRight);
    }
}

ui::Color EZavGridViewCell::Skin(core::ColourProperty property, ui::Color fallback) const {
    return GridColour(m_colours ? m_colours->Get(property) : std::nullopt, fallback);
}

ui::Color EZavGridViewCell::RowBackground() const {
    if (m_row == 0) return Skin(core::ColourProperty::SCGridHead_BackColor, ui::Color::White());
    // A data row shows the grid's own background (SCGrid_BackColor, or
    // clear over the black skin's picture) through it: painting the same
    // colour again per cell would only cost a full screen of pixels.
    return ui::Color::Clear();
}

void EZavGridViewCell::Fill(const EZavGridCellDelegate& grid, unsigned row, size_t column) {
    m_row = row;
    m_column = column;
    setBackgroundColor(RowBackground());
    if (m_kind == Kind::kFixed)
        FillFixed(grid);
    else
        FillValue(grid);
    setNeedsLayout();
}

void EZavGridViewCell::FillFixed(const EZavGridCellDelegate& grid) {
    const core::PositionInfo* s = m_sizes.get();
    if (m_row == 0) {
        const auto& header = grid.GetHeader();
        m_name->setFont(shell::zavFontOfSize(s ? s->SCGridHead_Font() : 14,
                                             s && s->SCGridHead_FontBold() != 0));
        m_name->setTextColor(Skin(core::ColourProperty::SCGridHead_TxtColor, ui::Color::Black()));
        m_name->setText(header.empty() ? std::string() : core::ZavUtil::F(header[0]).value_or(""));
        m_code->setText({});
        m_code->setHidden(true);
        return;
    }
    const auto& rows = grid.GetRows();
    const QuoteGridRow* r = m_row <= rows.size() ? &rows[m_row - 1] : nullptr;
    m_name->setFont(
        shell::zavFontOfSize(s ? s->SCGrid_Font() : 16, s && s->SCGrid_FontBold() != 0));
    m_name->setTextColor(Skin(core::ColourProperty::SCGrid_NameColor, ui::Color::Black()));
    m_name->setText(r ? core::ZavUtil::F(r->name).value_or("") : std::string());
    m_code->setHidden(false);
    m_code->setFont(
        shell::zavFontOfSize(s ? s->SCGrid_FontCode() : 12, s && s->SCGrid_FontCodeBold() != 0));
    m_code->setTextColor(Skin(core::ColourProperty::SCGrid_CodeColor, ui::Color::FromWhite(0.5)));
    m_code->setText(r ? r->code : std::string());
}

void EZavGridViewCell::FillValue(const EZavGridCellDelegate& grid) {
    const core::PositionInfo* s = m_sizes.get();
    m_value->setTag(kValueTagBase + int(m_column));
    const ui::Color level = Skin(core::ColourProperty::Default_Level, ui::Color::Black());
    if (m_row == 0) {
        const auto& header = grid.GetHeader();
        const ui::Font font =
            shell::zavFontOfSize(s ? s->SCGridHead_Font() : 14, s && s->SCGridHead_FontBold() != 0);
        const ui::Color txt = Skin(core::ColourProperty::SCGridHead_TxtColor, ui::Color::Black());
        m_value->setFont(font);
        m_value->setTextColor(txt);
        std::string title = m_column + 1 < header.size() ? header[m_column + 1] : std::string();
        const GridSortState& sort = grid.GetHeadSort();
        const std::string_view mark = SortMark(sort.sortType);
        if (sort.sortCol == m_column + 1 && !mark.empty() && !title.empty()) {
            ui::AttributedString shown;
            shown.Append(title, font, txt);
            shown.Append(std::string(mark), font,
                         Skin(core::ColourProperty::SCGridHead_ArrowColor, txt));
            m_value->setAttributedText(shown);
        } else {
            m_value->setText(title);
        }
        return;
    }
    const bool nameFont = grid.GetStyle() == 2 && m_column == 1 && !grid.IsEmbedded();
    m_value->setFont(
        nameFont ? shell::zavFontOfSize(s ? s->SCGrid_Font() : 16, s && s->SCGrid_FontBold() != 0)
                 : shell::zavFontOfSize(s ? s->SCGrid_FontPrice() : 16,
                                        s && s->SCGrid_FontPriceBold() != 0));
    const auto& rows = grid.GetRows();
    if (m_row > rows.size()) {
        m_value->setText({});
        m_value->setTextColor(level);
        return;
    }
    const auto& values = rows[m_row - 1].values;
    const GridValueLook look = LookOfValue(grid.GetStyle(), grid.IsEmbedded(), m_column, values,
                                           GridTitleColumns::Find(grid.GetHeader()));
    m_value->setText(look.text);
    ui::Color colour = level;
    if (look.tint == GridValueLook::Tint::kLed)
        colour = Skin(core::ColourProperty::SCGrid_LedColor, level);
    else if (look.tint == GridValueLook::Tint::kUpDown && m_colours)
        colour = GridColour(m_colours->GetUpDownColor(look.key, look.flag), level);
    m_value->setTextColor(colour);
}

void EZavGridViewCell::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    if (m_kind == Kind::kValue) {
        m_value->setFrame(ui::Rect(0, 0, w, h));
        return;
    }
    const double tw = std::max(0.0, w - kFixedInset);
    if (m_row == 0) {
        m_name->setFrame(ui::Rect(kFixedInset, 0, tw, h));
        return;
    }
    const core::PositionInfo* s = m_sizes.get();
    const double fh = s ? s->SCGrid_FontHeight() : 20;
    const double ch = s ? s->SCGrid_FontCodeHeight() : 14;
    const double sp = s ? s->SCGrid_Space() : 2;
    const double top = (h - fh - ch - sp) * 0.5;
    m_name->setFrame(ui::Rect(kFixedInset, top, tw, fh));
    m_code->setFrame(ui::Rect(kFixedInset, top + fh + sp, tw, ch));
}

double FixedColumnWidth(const std::vector<double>& widths) {
    return widths.empty() ? kDefaultFixedWidth : std::trunc(widths[0]);
}

size_t ValueColumnCount(const std::vector<double>& widths) {
    if (widths.size() < 2) return 0;
    return widths.size() - (widths.back() <= 0 ? 2 : 1);
}

double ValueColumnWidth(const std::vector<double>& widths, size_t column) {
    return column + 1 < widths.size() ? widths[column + 1] : kDefaultValueWidth;
}

}  // namespace quotes
