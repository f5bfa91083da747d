// The segment bar: its cells, their layout along the bar, the selection,
// the taps and the border lines.
#include "efxt_segment.h"

#include <cmath>

#include "fxt_paths.h"

namespace charts {

namespace {

// The whole part of a size, 0 for one that is not a number or below 0
// (a bar of no size or a last cell with no room left).
int32_t WholeSize(double v) {
    if (!std::isfinite(v) || v <= 0) return 0;
    return v >= 1e9 ? int32_t(1e9) : int32_t(std::trunc(v));
}

}  // namespace

EFxtSegment::EFxtSegment() = default;

EFxtSegment::~EFxtSegment() {
    for (const auto& cell : m_cells) cell->setDelegate(nullptr);
    m_cells.clear();
}

std::shared_ptr<EFxtSegment> EFxtSegment::initWithFrame(const ui::Rect& frame, bool topflag,
                                                        const std::vector<std::string>& titles,
                                                        std::shared_ptr<EZavGetData> getdata,
                                                        int32_t index, int32_t tag, bool vertflag,
                                                        bool upvertflag) {
    auto bar = ui::MakeView<EFxtSegment>();
    bar->Construct(frame, topflag, titles, std::move(getdata), index, tag, vertflag, upvertflag,
                   false);
    return bar;
}

std::shared_ptr<EFxtSegment> EFxtSegment::initWithFrame2(const ui::Rect& frame, bool topflag,
                                                         const std::vector<std::string>& titles,
                                                         std::shared_ptr<EZavGetData> getdata,
                                                         int32_t index, int32_t tag, bool vertflag,
                                                         bool upvertflag) {
    auto bar = ui::MakeView<EFxtSegment>();
    bar->Construct(frame, topflag, titles, std::move(getdata), index, tag, vertflag, upvertflag,
                   true);
    return bar;
}

ui::Color EFxtSegment::SchemeColour(std::string_view field) const {
    if (!m_eGetData) return ToUiColour(EZavColorRef{});
    return ToUiColour(m_eGetData->colorcfg().Get(field));
}

void EFxtSegment::Construct(const ui::Rect& frame, bool topflag,
                            const std::vector<std::string>& titles,
                            std::shared_ptr<EZavGetData> getdata, int32_t index, int32_t tag,
                            bool vertflag, bool upvertflag, bool skipOne) {
    ui::View::setFrame(frame);
    m_scrollview = ui::MakeView<ui::ScrollView>(ui::Rect{0, 0, frame.width(), frame.height()});
    m_scrollview->setTag(kScrollTag);
    m_scrollview->setShowsHorizontalScrollIndicator(false);
    m_scrollview->setShowsVerticalScrollIndicator(false);
    m_scrollview->setBackgroundColor(ui::Color::Clear());
    addSubview(m_scrollview);

    m_ncurindex = index;
    m_topflag = topflag;
    m_eGetData = std::move(getdata);
    m_nviewtag = tag;
    m_bduorflag = skipOne;
    setBackgroundColor(SchemeColour(vertflag ? "HQ_FXTZQSEG_BACKCOLOR2" : "HQ_FXTZQSEG_BACKCOLOR"));
    m_bdynawidth = true;
    m_rect = frame;
    bfillresetflag = false;
    m_nsegwidth = 100;
    m_bvertflag = vertflag;
    bscrollflag = true;

    const int32_t first =
        titles.size() >= 2 ? WholeSize(frame.width() / double(titles.size())) : 100;
    for (size_t i = 0; i < titles.size(); ++i) {
        auto cell = NewCell(titles[i], CellIndex(i), first);
        m_cells.push_back(cell);
    }

    bupvertflag = upvertflag;
    const bool black = m_eGetData && m_eGetData->m_nstyle == 1;
    std::vector<int> tags;
    if (black)
        tags = {kLeftLineTag, kTopLineTag, kRightLineTag, kBottomLineTag};
    else if (vertflag)
        tags = {upvertflag ? kWhiteBottomLineTag : kWhiteTopLineTag};
    for (int lineTag : tags) {
        auto line = ui::MakeView<ui::View>();
        line->setTag(lineTag);
        line->setBackgroundColor(SchemeColour("HQ_FXTZQSEG_LINECOLOR"));
        addSubview(line);
        m_lines.push_back(line);
    }
    PlaceBorder();
}

int32_t EFxtSegment::CellIndex(size_t position) const {
    return m_bduorflag && position >= 1 ? int32_t(position) + 1 : int32_t(position);
}

std::shared_ptr<EFxtCheckView> EFxtSegment::NewCell(const std::string& title, int32_t index,
                                                    int32_t size) {
    const ui::Rect frame{0, 0, double(size), m_rect.height()};
    auto cell = EFxtCheckView::initWithParam(frame, title, index == m_ncurindex ? 1 : 0, index, 0,
                                             m_eGetData, m_bvertflag);
    cell->setDelegate(this);
    if (m_nfontsize > 0) cell->SetFontSize(m_nfontsize);
    m_scrollview->addSubview(cell);
    return cell;
}

void EFxtSegment::PlaceBorder() {
    const double w = m_rect.width(), h = m_rect.height();
    for (const auto& line : m_lines) {
        switch (line->tag()) {
            case kLeftLineTag:
                line->setFrame({0, 0, 0.5, h});
                break;
            case kTopLineTag:
                line->setFrame({0.5, 0, w - 1, 0.5});
                break;
            case kRightLineTag:
                line->setFrame({w - 0.5, 0, 0.5, h});
                break;
            case kBottomLineTag:
                line->setFrame({0.5, h - 0.5, w - 1, 0.5});
                break;
            case kWhiteBottomLineTag:
                line->setFrame({0, h - 0.5, w, 0.5});
                break;
            default:
                line->setFrame({0, 0, w, 0.5});
                break;
        }
    }
}

int32_t EFxtSegment::CellSize(size_t position, size_t count, int32_t offset) const {
    const EFxtCheckView& cell = *m_cells[position];
    if (bfillresetflag && position + 1 == count)
        return WholeSize((m_bvertflag ? m_rect.height() : m_rect.width()) - offset);
    if (m_bdynawidth) return m_bvertflag ? cell.GetLabelTextHeight() : cell.GetTotalSize();
    return m_nsegwidth;
}

void EFxtSegment::SetContentSize(int32_t offset) {
    const double w = m_rect.width(), h = m_rect.height();
    m_scrollview->setContentSize(m_bvertflag ? ui::Size{w, std::max(double(offset), h)}
                                             : ui::Size{std::max(double(offset), w), h});
}

void EFxtSegment::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    m_rect = frame;
    m_scrollview->setFrame({0, 0, frame.width(), frame.height()});
    if (m_cells.empty()) return;
    int32_t offset = 0;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const int32_t size = CellSize(i, m_cells.size(), offset);
        m_cells[i]->setFrame(m_bvertflag
                                 ? ui::Rect{0, double(offset), frame.width(), double(size)}
                                 : ui::Rect{double(offset), 0, double(size), frame.height()});
        offset += size;
    }
    PlaceBorder();
    SetContentSize(offset);
}

void EFxtSegment::MarkSelected() {
    for (const auto& cell : m_cells) cell->setCheck(cell->m_nindex() == m_ncurindex ? 1 : 0);
}

void EFxtSegment::ScrollToSelected(int32_t index) {
    if (!bscrollflag) return;
    const int32_t position = m_bduorflag && index >= 1 ? index - 1 : index;
    if (position < 0 || size_t(position) >= m_cells.size()) return;
    m_scrollview->scrollRectToVisible(m_cells[size_t(position)]->frame(), true);
}

void EFxtSegment::OnClick(int32_t index, int32_t) {
    // The owner may replace the cells or drop the bar while it hears.
    const std::shared_ptr<ui::View> keep = shared_from_this();
    m_ncurindex = index;
    MarkSelected();
    if (m_delegateRef) m_delegateRef->OnClick(m_nviewtag, index);
    ScrollToSelected(m_ncurindex);
    setNeedsDisplay();
}

void EFxtSegment::SelSegment(int32_t index) {
    if (index == m_ncurindex) return;
    m_ncurindex = index;
    MarkSelected();
    ScrollToSelected(index);
    setNeedsDisplay();
}

void EFxtSegment::SelSegment2() {
    MarkSelected();
    setNeedsDisplay();
}

void EFxtSegment::SetSegWidth(int32_t width) {
    m_nsegwidth = width;
    m_bdynawidth = false;
}

void EFxtSegment::SetFontSize(int32_t size) {
    m_nfontsize = size;
    for (const auto& cell : m_cells) cell->SetFontSize(size);
}

void EFxtSegment::setBackgroundColors(ui::Color colour) {
    setBackgroundColor(colour);
    for (const auto& cell : m_cells) cell->setBackgroundColor(colour);
}

void EFxtSegment::ResetTitle(const std::vector<std::string>& titles, int32_t index) {
    for (const auto& cell : m_cells) {
        cell->setDelegate(nullptr);
        cell->removeFromSuperview();
    }
    m_cells.clear();
    m_ncurindex = index >= 0 && size_t(index) < titles.size() ? index : 0;
    const int32_t start = titles.size() >= 2 ? m_nsegwidth : 100;
    int32_t offset = 0;
    for (size_t i = 0; i < titles.size(); ++i) {
        auto cell = NewCell(titles[i], CellIndex(i), start);
        m_cells.push_back(cell);
        const int32_t size = CellSize(i, titles.size(), offset);
        cell->setFrame(m_bvertflag ? ui::Rect{0, double(offset), m_rect.width(), double(size)}
                                   : ui::Rect{double(offset), 0, double(size), m_rect.height()});
        offset += size;
    }
    SetContentSize(offset);
}

std::string EFxtSegment::GetTitle(int32_t index) const {
    for (const auto& cell : m_cells)
        if (cell->m_nindex() == index) return cell->GetTitle();
    return "";
}

void EFxtSegment::clearAllCheckView() {
    for (const auto& cell : m_cells)
        if (cell->m_nindex() == m_ncurindex) {
            cell->setCheck(0);
            cell->setNeedsDisplay();
        }
    m_ncurindex = -1;
}

void EFxtSegment::Redraw() {
    for (const auto& cell : m_cells) cell->setNeedsDisplay();
    setNeedsDisplay();
}

void EFxtSegment::DrawRect(const ui::Rect& rect, ui::DrawContext& ctx) const {
    ctx.SetStrokeColor(SchemeColour("HQ_FXTZQSEG_LINECOLOR"));
    ctx.SetLineWidth(0.5);
    ctx.BeginPath();
    Segment(ctx, rect.x() + rect.width(), rect.y(), rect.x() + rect.width(),
            rect.y() + rect.height());
    ctx.StrokePath();
}

void EFxtSegment::DrawRect1(const ui::Rect& rect, ui::DrawContext& ctx) const {
    ctx.SetStrokeColor(SchemeColour("HQ_FXTZQSEG_LINECOLOR"));
    ctx.SetLineWidth(0.5);
    ctx.BeginPath();
    Segment(ctx, rect.x(), rect.y() + rect.height(), rect.x() + rect.width(),
            rect.y() + rect.height());
    ctx.StrokePath();
}

}  // namespace charts
