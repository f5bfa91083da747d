// One cell of the quote grid: the fixed column of a row (a security's name
// above its code, or the fixed column's title in the header row) or one
// value column of a row (a figure, or a column title with its sort mark).
//
// The cell keeps no copy of the grid's content: every time it is filled it
// reads the texts, widths and colouring style through EZavGridCellDelegate.
// It shows the texts as the owner made them (units and percent signs are
// part of them) and changes only two things: a "+" before a rising change
// and the sort mark after the sorted column's title. Values are coloured by
// rise and fall through the skin's colour table, by one rule whether the
// cell is new or taken from the pool, so a scrolled-back row shows the same
// colours as before.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colour_info.h"
#include "position_info.h"
#include "ui/grid_view.h"
#include "ui/label.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

// One data row of the grid, as the owning screen built it.
struct QuoteGridRow {
    std::string name;
    std::string code;
    // The owner's keys of the security; the grid does not read them.
    int16_t setcode = 0;
    uint16_t target = 0;
    // The display text of value column c at values[c].
    std::vector<std::string> values;
};

// Sort directions of the quote lists.
enum GridSortType : unsigned { kSortNone = 0, kSortDescending = 1, kSortAscending = 2 };

// The header's sort state: the sorted value column, 1-based (0 none), and
// its direction. A tap on another column's title starts it descending;
// taps on the same title run descending, ascending, unsorted, descending.
struct GridSortState {
    unsigned sortCol = 0;
    unsigned sortType = kSortDescending;
    void Tap(unsigned column);
};

// The mark after the sorted column's title: "↓", "↑" or nothing.
std::string_view SortMark(unsigned sortType);

// Where the header names the columns the colour rules look for: the
// position in the value columns (0-based) of the titles "涨幅" (change),
// "量比" (volume ratio), "现价" (price) and "涨速" (rise speed).
struct GridTitleColumns {
    std::optional<size_t> change, volumeRatio, price, riseSpeed;
    // header[0] is the fixed column's title, header[k] value column k-1's.
    static GridTitleColumns Find(const std::vector<std::string>& header);
};

// How one value of a data row shows: its text, and its colour as a skin
// colour of a movement (key and direction flag for GetUpDownColor), the
// unchanged colour or the paired-stock colour.
struct GridValueLook {
    enum class Tint { kLevel, kUpDown, kLed };
    std::string text;
    Tint tint = Tint::kLevel;
    std::string_view key;  // with kUpDown
    int32_t flag = 2;      // with kUpDown: 0 rose, 1 fell
};

// The look of value column c of a data row under a colouring style (0 to
// 4; other values colour only the change column) in a grid that is or is
// not embedded in a larger page.
GridValueLook LookOfValue(unsigned style, bool embedded, size_t column,
                          const std::vector<std::string>& values, const GridTitleColumns& titles);

// The number a display text starts with, as the figures of the quote
// lists are read ("1.25%" is 1.25, "-0.30" is -0.3); nothing when the text
// starts with no number ("--", "").
std::optional<double> LeadingNumber(std::string_view text);

// Column geometry from the grid's widths: entry 0 the fixed column (100
// points when there is none), entry c + 1 value column c (50 points when
// missing). A last width of 0 or less hides that last column.
double FixedColumnWidth(const std::vector<double>& widths);
size_t ValueColumnCount(const std::vector<double>& widths);
double ValueColumnWidth(const std::vector<double>& widths, size_t column);

// What the cells ask the grid.
class EZavGridCellDelegate {
public:
    virtual ~EZavGridCellDelegate() = default;
    virtual const std::vector<double>& GetColWidth() const = 0;
    virtual const std::vector<std::string>& GetHeader() const = 0;
    virtual const std::vector<QuoteGridRow>& GetRows() const = 0;
    virtual unsigned GetStyle() const = 0;
    virtual bool IsEmbedded() const = 0;
    // The header's sort state as the header shows it.
    virtual const GridSortState& GetHeadSort() const = 0;
};

class EZavGridViewCell : public ui::GridViewCell {
public:
    enum class Kind { kFixed, kValue };
    // Tags by which the labels are found again.
    static constexpr int kNameTag = 8001;  // the header's title label too
    static constexpr int kCodeTag = 8002;
    static constexpr int kValueTagBase = 10000;  // + the value column

    EZavGridViewCell(std::string reuseIdentifier, Kind kind, core::ZAVCoreSDKDelegate& locator);
    std::string className() const override { return "EZavGridViewCell"; }

    Kind kind() const { return m_kind; }
    // The row id this cell shows now: 0 the header row, i data row i.
    unsigned row() const { return m_row; }
    // The value column shown (kValue only).
    size_t column() const { return m_column; }

    // Fills the cell for a row id (0 the header) and, for a value cell, a
    // value column, reading the grid's content through the delegate.
    void Fill(const EZavGridCellDelegate& grid, unsigned row, size_t column = 0);

    // The grid shows no selection on its rows.
    void setSelected(bool) override {}

    ui::Label* nameLabel() const { return m_name.get(); }
    ui::Label* codeLabel() const { return m_code.get(); }
    ui::Label* valueLabel() const { return m_value.get(); }

    void layoutSubviews() override;

private:
    void FillFixed(const EZavGridCellDelegate& grid);
    void FillValue(const EZavGridCellDelegate& grid);
    ui::Color Skin(core::ColourProperty property, ui::Color fallback) const;
    ui::Color RowBackground() const;

    Kind m_kind;
    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::ColourInfo> m_colours;
    std::shared_ptr<core::PositionInfo> m_sizes;
    unsigned m_row = 0;
    size_t m_column = 0;
    std::shared_ptr<ui::Label> m_name, m_code, m_value;
};

// A skin colour as the toolkit's colour; the fallback when the skin has none.
ui::Color GridColour(const std::optional<core::Colour>& colour, ui::Color fallback);

}  // namespace quotes
