// The charts' segment bar: a row (or column) of selectable text cells in a
// scroll view, for the period, indicator and adjustment choices. The bar
// lays the cells out one after another, keeps the selected index, scrolls
// the selected cell into view and reports taps to its owner with its tag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart_colour_scheme.h"
#include "efxt_check_view.h"
#include "ui/draw_context.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace charts {

class EFxtSegment : public ui::View, public CheckViewDelegate {
public:
    static constexpr int kScrollTag = 666;
    // Border lines: the black scheme's four edges, the white scheme's
    // bottom or top edge of a vertical bar.
    static constexpr int kLeftLineTag = 718, kTopLineTag = 719, kRightLineTag = 720,
                         kBottomLineTag = 721, kWhiteBottomLineTag = 722, kWhiteTopLineTag = 723;

    // A bar of one cell per title with the selected index, the tag it
    // reports, its orientation and (white vertical bars) the line at the
    // bottom. The top flag is kept only.
    static std::shared_ptr<EFxtSegment> initWithFrame(const ui::Rect& frame, bool topflag,
                                                      const std::vector<std::string>& titles,
                                                      std::shared_ptr<EZavGetData> getdata,
                                                      int32_t index, int32_t tag, bool vertflag,
                                                      bool upvertflag);
    // As initWithFrame, but the cells' indexes skip 1 (0, 2, 3, ...).
    static std::shared_ptr<EFxtSegment> initWithFrame2(const ui::Rect& frame, bool topflag,
                                                       const std::vector<std::string>& titles,
                                                       std::shared_ptr<EZavGetData> getdata,
                                                       int32_t index, int32_t tag, bool vertflag,
                                                       bool upvertflag);
    EFxtSegment();
    ~EFxtSegment() override;
    std::string className() const override { return "EFxtSegment"; }

    // Lays the cells out along the bar and sizes the scroll content.
    void setFrame(const ui::Rect& frame);
    // Selects from the program: no report; nothing when already selected.
    void SelSegment(int32_t index);
    // Re-applies the selected state to every cell (no scroll, no report).
    void SelSegment2();
    // A cell was tapped: select it, report (tag, index), scroll to it.
    void OnClick(int32_t index, int32_t reqid) override;
    // Fixed cell size (turns off sizing by title) from the next layout.
    void SetSegWidth(int32_t width);
    void SetFontSize(int32_t size);
    // Background of the bar and of every cell.
    void setBackgroundColors(ui::Color colour);
    // Replaces the cells by new titles with a selected index (0 when out
    // of range).
    void ResetTitle(const std::vector<std::string>& titles, int32_t index);
    // The title of the cell with that index; "" when none has it.
    std::string GetTitle(int32_t index) const;
    int32_t GetSegNum() const { return int32_t(m_cells.size()); }
    // Deselects the selected cell; the selected index becomes -1.
    void clearAllCheckView();
    void Redraw();
    // Strokes the rectangle's right edge (DrawRect) or bottom edge
    // (DrawRect1) into the context.
    void DrawRect(const ui::Rect& rect, ui::DrawContext& ctx) const;
    void DrawRect1(const ui::Rect& rect, ui::DrawContext& ctx) const;
    void ResetZxgEditMode() {}

    int32_t ncurindex() const { return m_ncurindex; }
    void setNcurindex(int32_t index) { m_ncurindex = index; }
    bool bscrollflag = true;
    bool bfillresetflag = false;
    // Kept for the owners; the bar does not act on them.
    bool blineflag = false;
    bool m_bdrawendflag = false;
    const std::shared_ptr<EZavGetData>& eGetData() const { return m_eGetData; }
    void setEGetData(std::shared_ptr<EZavGetData> getdata) { m_eGetData = std::move(getdata); }
    CheckViewDelegate* m_delegate() const { return m_delegateRef; }
    void setM_delegate(CheckViewDelegate* delegate) { m_delegateRef = delegate; }

    ui::ScrollView* scrollview() const { return m_scrollview.get(); }
    const std::vector<std::shared_ptr<EFxtCheckView>>& segviewarr() const { return m_cells; }
    int32_t tagReported() const { return m_nviewtag; }
    bool topflag() const { return m_topflag; }
    bool vertical() const { return m_bvertflag; }
    bool dynamicWidth() const { return m_bdynawidth; }

private:
    void Construct(const ui::Rect& frame, bool topflag, const std::vector<std::string>& titles,
                   std::shared_ptr<EZavGetData> getdata, int32_t index, int32_t tag, bool vertflag,
                   bool upvertflag, bool skipOne);
    std::shared_ptr<EFxtCheckView> NewCell(const std::string& title, int32_t index, int32_t size);
    int32_t CellIndex(size_t position) const;
    // The size along the bar of the cell at a position of count cells.
    int32_t CellSize(size_t position, size_t count, int32_t offset) const;
    void PlaceBorder();
    void MarkSelected();
    void ScrollToSelected(int32_t index);
    void SetContentSize(int32_t offset);
    ui::Color SchemeColour(std::string_view field) const;

    std::shared_ptr<ui::ScrollView> m_scrollview;
    std::vector<std::shared_ptr<EFxtCheckView>> m_cells;
    std::vector<std::shared_ptr<ui::View>> m_lines;
    int32_t m_ncurindex = 0;
    int32_t m_nviewtag = 0;
    bool m_topflag = false;
    bool m_bvertflag = false;
    bool bupvertflag = false;
    bool m_bdynawidth = true;
    int32_t m_nsegwidth = 100;
    int32_t m_nfontsize = 0;
    bool m_bduorflag = false;
    ui::Rect m_rect;
    std::shared_ptr<EZavGetData> m_eGetData;
    CheckViewDelegate* m_delegateRef = nullptr;
};

}  // namespace charts
