#include "segment_bar.h"

#include "frame_theme.h"

namespace quotes {

CZavSegment::CZavSegment(const ui::Rect& frame, bool topflag,
                         const std::vector<std::string>& titles, int32_t index, int32_t tag,
                         core::ZAVCoreSDKDelegate& locator)
    : ui::ScrollView(frame), m_locator(locator), m_ColourInfo(locator.GetColorInfo()) {
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    ncurindex = index;
    m_btopflag = topflag;
    m_nviewtag = tag;
    BarBackground();
    m_rect = frame;
    const double first =
        titles.size() < 2 ? 100 : double(int32_t(frame.width() / double(titles.size())));
    for (size_t i = 0; i < titles.size(); ++i)
        NewCell({0, 0, first, frame.height()}, shell::DisplayText(titles[i]), int32_t(i) == index,
                int32_t(i));
}

CZavSegment::~CZavSegment() { m_cells.clear(); }

std::shared_ptr<CheckView> CZavSegment::NewCell(const ui::Rect& frame, const std::string& title,
                                                bool checked, int32_t index) {
    auto cell = std::make_shared<CheckView>(frame, title, checked ? 1 : 0, index, 0, m_locator);
    cell->delegate = this;
    addSubview(cell);
    m_cells.push_back(cell);
    return cell;
}

void CZavSegment::BarBackground() {
    using P = core::ColourProperty;
    auto colour = [&](P p, ui::Color fallback) {
        return shell::TableColor(m_ColourInfo ? m_ColourInfo->Get(p) : std::nullopt, fallback);
    };
    const int32_t f = m_ntxqqflag;
    if (f == 0)
        setBackgroundColor(colour(P::SCSCROLL_BtnbackColor, ui::Color::White()));
    else if (f == 1)
        setBackgroundColor(colour(P::SCQQTHead_UpBackColor, ui::Color::Red()));
    else if (f == 2)
        setBackgroundColor(colour(P::SCQQTHead_DownBackColor, ui::Color::Green()));
    else if (f == 3)
        setBackgroundColor(colour(P::SCQQTHead_GuBackColor, ui::Color::Green()));
    else if (f >= 4 && f <= 6)
        setBackgroundColor(colour(P::SCQQT_OddRowBackColor, ui::Color::White()));
    else if (f >= 7 && f <= 9)
        setBackgroundColor(colour(P::SCQQT_EvenRowBackColor, ui::Color::White()));
}

void CZavSegment::setFrame(const ui::Rect& frame) {
    ui::ScrollView::setFrame(frame);
    m_rect = frame;
    if (m_cells.empty()) return;
    int32_t x = 0;
    for (const auto& cell : m_cells) {
        const int32_t w = m_bdynawidth ? cell->GetTotalSize() : m_nsegwidth;
        cell->setFrame({double(x), 0, double(w), frame.height()});
        x += w;
    }
    setContentSize({double(x), frame.height()});
}

void CZavSegment::SetSegWidth(int32_t width) {
    m_bdynawidth = false;
    m_nsegwidth = width;
}

void CZavSegment::setFontSize(int32_t size) {
    for (const auto& cell : m_cells) cell->setFontSize(size);
}

void CZavSegment::CenterTxt() {
    for (const auto& cell : m_cells) cell->CenterTxt();
}

void CZavSegment::SetTxqqFlag(int32_t flag) {
    m_ntxqqflag = flag;
    BarBackground();
    for (const auto& cell : m_cells) cell->SetTxqqFlag(flag);
}

void CZavSegment::SetColorFlag(int32_t index) {
    for (const auto& cell : m_cells)
        if (cell->m_nindex == index) {
            cell->bcolorflag = true;
            return;
        }
}

void CZavSegment::SetSegInfo(const std::string& code, const std::string& name, int32_t setcode) {
    m_zqdm = code;
    m_zqname = name;
    m_nsetcode = setcode;
}

void CZavSegment::UpdateScheme() {
    BarBackground();
    for (const auto& cell : m_cells) cell->UpdateScheme();
}

void CZavSegment::SelSegment(int32_t index) {
    ncurindex = index;
    for (const auto& cell : m_cells) {
        cell->setCheck(cell->m_nindex == index ? 1 : 0);
        if (cell->m_nindex == index) scrollRectToVisible(cell->frame(), true);
    }
}

void CZavSegment::clearAllCheckView() {
    for (const auto& cell : m_cells)
        if (cell->m_nindex == ncurindex) {
            cell->setCheck(0);
            cell->setNeedsDisplay();
        }
    ncurindex = -1;
}

std::string CZavSegment::GetTitle(int32_t index) const {
    for (const auto& cell : m_cells)
        if (cell->m_nindex == index) return cell->GetTitle();
    return {};
}

void CZavSegment::ResetTitle(const std::vector<std::string>& titles, int32_t index) {
    for (const auto& cell : m_cells) cell->removeFromSuperview();
    m_cells.clear();
    ncurindex = index >= 0 && size_t(index) < titles.size() ? index : 0;
    int32_t w = titles.size() < 2 ? 100 : m_nsegwidth;
    int32_t x = 0;
    for (size_t i = 0; i < titles.size(); ++i) {
        auto cell = NewCell({double(x), 0, double(w), m_rect.height()}, titles[i],
                            int32_t(i) == ncurindex, int32_t(i));
        w = m_bdynawidth ? cell->GetTotalSize() : m_nsegwidth;
        cell->setFrame({double(x), 0, double(w), m_rect.height()});
        x += w;
    }
    setContentSize({double(x), m_rect.height()});
}

void CZavSegment::OnClick(int32_t index, int32_t /*reqid*/) {
    if (m_ntxqqflag >= 4 && m_ntxqqflag <= 9) {
        if (m_delegate) m_delegate->GotoGg(m_zqdm, m_nsetcode, m_zqname);
        return;
    }
    ncurindex = index;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const auto& cell = m_cells[i];
        cell->setCheck(cell->m_nindex == index ? 1 : 0);
        if (cell->m_nindex == index) {
            if (m_delegate) m_delegate->OnClick(m_nviewtag, index);
            if (size_t(index) < m_cells.size())
                scrollRectToVisible(m_cells[size_t(index)]->frame(), true);
        }
    }
    setNeedsDisplay();
}

}  // namespace quotes
