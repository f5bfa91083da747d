// The option board's view side: layout, the scroll views moving together,
// the cells and the tap on a contract.
#include <cmath>

#include "device/main_screen.h"
#include "frame_theme.h"
#include "option_board.h"
#include "ui/label.h"
#include "zav_header_helpers.h"

namespace quotes {

namespace {

// Guards the scroll views' echo: moving one view moves the others, whose
// own reports must not move anything again. Shared by every board.
bool g_bmoving = false;

}  // namespace

const std::vector<std::string>& ZavQqView::LeftTitles() {
    static const std::vector<std::string> titles = {
        "杠杆比例", "溢价率%", "虚实度%", "持仓", "总量", "金额", "涨幅", "涨跌", "现价"};
    return titles;
}

const std::vector<std::string>& ZavQqView::RightTitles() {
    static const std::vector<std::string> titles(LeftTitles().rbegin(), LeftTitles().rend());
    return titles;
}

ui::Color ZavQqView::Colour(core::ColourProperty p, ui::Color fallback) const {
    return shell::TableColor(m_ColourInfo ? m_ColourInfo->Get(p) : std::nullopt, fallback);
}

double ZavQqView::HeaderHeight() const {
    const double h = m_PosInfo ? m_PosInfo->SCQQTHead_Height() : 0;
    return h > 0 ? h : 30;
}

double ZavQqView::RowHeight() const {
    const double h = m_PosInfo ? m_PosInfo->SCQQT_Height() : 0;
    return h > 0 ? h : 40;
}

std::shared_ptr<ui::ScrollView> ZavQqView::Body(const ui::Rect& frame,
                                                core::ColourProperty colour) {
    auto view = std::make_shared<ui::ScrollView>(frame);
    const ui::Color c = Colour(colour, ui::Color::White());
    view->setBackgroundColor(c);
    view->setShowsHorizontalScrollIndicator(false);
    view->setShowsVerticalScrollIndicator(false);
    view->setDelegate(this);
    return view;
}

std::shared_ptr<ui::TableView> ZavQqView::Table(double width, double height) {
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, height});
    table->setBackgroundColor(Colour(core::ColourProperty::SCQQT_BackColor, ui::Color::White()));
    table->setDataSource(this);
    table->setDelegate(this);
    table->setScrollEnabled(false);
    table->setPagingEnabled(false);
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    table->setSeparatorColor(Colour(core::ColourProperty::SCQQT_DivideColor, ui::Color::Clear()));
    table->setSeparatorInset({});
    table->setTableFooterView(std::make_shared<ui::View>());
    table->setRowHeight(RowHeight());
    return table;
}

std::shared_ptr<CZavSegment> ZavQqView::HeaderBar(const ui::Rect& frame,
                                                  const std::vector<std::string>& titles,
                                                  int32_t index, int32_t tag, int32_t width,
                                                  int32_t flag) {
    auto bar = std::make_shared<CZavSegment>(frame, true, titles, index, tag, m_SDKDelegate);
    bar->m_delegate = this;
    bar->SetSegWidth(width);
    bar->setFrame(frame);
    bar->setFontSize(int32_t(m_PosInfo ? m_PosInfo->SCQQTHead_Font() : 14));
    bar->CenterTxt();
    bar->SetTxqqFlag(flag);
    return bar;
}

void ZavQqView::BuildView(const ui::Rect& frame) {
    using P = core::ColourProperty;
    m_screenwidth = platform::GetMainScreen().width;
    const double W = m_screenwidth, H = frame.height(), h0 = HeaderHeight();
    m_c = W / 5;
    m_s = W / 2 - m_c / 2;
    m_w9 = m_c * 9;
    const double c = m_c, s = m_s, w9 = m_w9;
    m_base = std::make_shared<ui::View>(ui::Rect{0, 0, frame.width(), frame.height()});
    m_base->setBackgroundColor(ui::Color::Clear());
    m_base->setTag(kBaseViewTag);

    m_leftheaderview = Body({0, 0, s, h0}, P::SCQQTHead_UpBackColor);
    m_leftheaderview->setContentSize({w9, h0});
    m_leftheaderview->setContentOffset({w9 - s, 0});
    m_leftseg = HeaderBar({0, 0, w9, h0}, LeftTitles(), 0, 0, int32_t(c), 1);
    m_leftheaderview->addSubview(m_leftseg);
    m_base->addSubview(m_leftheaderview);

    m_leftview = Body({0, h0, s, H - h0}, P::SCQQT_BackColor);
    m_leftview->setDirectionalLockEnabled(true);
    m_leftview->setContentSize({w9, H});
    m_leftview->setContentOffset({w9 - s, 0});
    m_lefttable = Table(w9, H - h0);
    m_leftview->addSubview(m_lefttable);
    m_base->addSubview(m_leftview);

    m_midseg = HeaderBar({s, 0, c, h0}, {"购", "沽"}, 1, 1, int32_t(c / 2), 3);
    m_base->addSubview(m_midseg);

    m_midview = Body({s, h0, c, H - h0}, P::SCQQT_XingQuanBackColor);
    m_midview->setContentSize({c, H});
    m_midtable = Table(c, H - h0);
    m_midview->addSubview(m_midtable);
    m_base->addSubview(m_midview);

    m_rightheaderview = Body({s + c, 0, s, h0}, P::SCQQTHead_DownBackColor);
    m_rightheaderview->setContentSize({w9, h0});
    m_rightseg = HeaderBar({0, 0, w9, h0}, RightTitles(), 2, 2, int32_t(c), 2);
    m_rightheaderview->addSubview(m_rightseg);
    m_base->addSubview(m_rightheaderview);

    m_rightview = Body({s + c, h0, s, H - h0}, P::SCQQT_BackColor);
    m_rightview->setDirectionalLockEnabled(true);
    m_rightview->setContentSize({w9, H});
    m_righttable = Table(w9, H - h0);
    m_rightview->addSubview(m_righttable);
    m_base->addSubview(m_rightview);

    addSubview(m_base);
    ShowAllInView();
}

void ZavQqView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    if (!m_base) return;
    const double h0 = HeaderHeight(), w = frame.width(), h = frame.height();
    const double c = m_c, s = m_s, w9 = m_w9;
    m_base->setFrame({0, 0, w, h});
    m_leftview->setFrame({0, h0, s, h - h0});
    m_lefttable->setFrame({0, 0, w9, h - h0});
    m_midview->setFrame({s, h0, c, h - h0});
    m_midtable->setFrame({0, 0, c, h - h0});
    m_rightheaderview->setFrame({s + c, 0, s, h0});
    m_rightview->setFrame({s + c, h0, s, h - h0});
    m_righttable->setFrame({0, 0, w9, h - h0});
    ShowAllInView();
}

void ZavQqView::ResetFrame() {
    const double rowh =
        m_PosInfo && m_PosInfo->GGQQ_HQ_LIST_H() > 0 ? m_PosInfo->GGQQ_HQ_LIST_H() : RowHeight();
    const double r = double(m_hyarr.size());
    const double t = m_bjyflag ? r * rowh : (r + 1.5) * rowh;
    const double T = std::max(t, m_leftview->frame().height());
    for (ui::ScrollView* body : {m_leftview.get(), m_rightview.get(), m_midview.get()})
        body->setContentSize({body->contentSize().width, T});
    for (ui::TableView* table : {m_lefttable.get(), m_righttable.get(), m_midtable.get()}) {
        const ui::Rect f = table->frame();
        table->setFrame({f.x(), f.y(), f.width(), t});
    }
}

int ZavQqView::numberOfRowsInSection(ui::TableView&, int) { return int(m_hyarr.size()); }

double ZavQqView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) { return RowHeight(); }

ui::TableViewCellPtr ZavQqView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const std::string id = "txqqcell" + std::to_string(path.section);
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(id);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    }
    cell->setBackgroundColor(ui::Color::Clear());
    cell->contentView().setBackgroundColor(ui::Color::Clear());
    cell->textLabel().setText("");
    const auto subviews = cell->contentView().subviews();
    for (const auto& v : subviews) v->removeFromSuperview();
    if (path.row < 0 || size_t(path.row) >= m_hyarr.size()) return cell;
    const size_t row = size_t(path.row);
    if (&table == m_midtable.get()) {
        auto label =
            std::make_shared<ui::Label>(ui::Rect{0, 0, table.frame().width(), RowHeight()});
        label->setText(m_hyarr[row].xqj);
        label->setTextColor(
            Colour(core::ColourProperty::SCQQT_XingQuanTxtColor, ui::Color::Black()));
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setFont(shell::zavFontOfSize(m_PosInfo ? m_PosInfo->SCQQT_Font() : 14,
                                            m_PosInfo && m_PosInfo->SCQQT_FontBold() != 0));
        label->setBackgroundColor(ui::Color::Clear());
        const ui::Color back =
            Colour(core::ColourProperty::SCQQT_XingQuanBackColor, ui::Color::White());
        cell->setBackgroundColor(back);
        cell->contentView().setBackgroundColor(back);
        cell->contentView().addSubview(label);
        ShowInView(cell->contentView(), double(row) * RowHeight(), *m_midview);
        return cell;
    }
    FillHalfRow(cell->contentView(), row, &table == m_lefttable.get());
    ShowInView(cell->contentView(), double(row) * RowHeight(), BodyOf(table));
    return cell;
}

const ui::ScrollView& ZavQqView::BodyOf(const ui::TableView& table) const {
    if (&table == m_lefttable.get()) return *m_leftview;
    if (&table == m_righttable.get()) return *m_rightview;
    return *m_midview;
}

void ZavQqView::ShowInView(ui::View& content, double y, const ui::ScrollView& body) const {
    const ui::Point at = body.contentOffset();
    const double top = at.y, bottom = at.y + body.bounds().height();
    const bool rowShown = y + RowHeight() > top && y < bottom;
    for (const auto& view : content.subviews()) {
        view->setHidden(!rowShown);
        if (auto* bar = dynamic_cast<CZavSegment*>(view.get()); bar && rowShown)
            ShowColumnsInView(*bar, body);
    }
}

void ZavQqView::ShowColumnsInView(CZavSegment& bar, const ui::ScrollView& strip) {
    const double left = strip.contentOffset().x, right = left + strip.bounds().width();
    for (const auto& cell : bar.segviewarr()) {
        const ui::Rect f = cell->frame();
        cell->setHidden(!(f.x() + f.width() > left && f.x() < right));
    }
}

void ZavQqView::ShowAllInView() {
    if (!m_lefttable || !m_midtable || !m_righttable || !m_leftseg || !m_rightseg) return;
    for (ui::TableView* table : {m_lefttable.get(), m_midtable.get(), m_righttable.get()})
        for (ui::TableViewCell* cell : table->visibleCells())
            ShowInView(cell->contentView(), cell->frame().y(), BodyOf(*table));
    ShowColumnsInView(*m_leftseg, *m_leftheaderview);
    ShowColumnsInView(*m_rightseg, *m_rightheaderview);
}

void ZavQqView::FillHalfRow(ui::View& content, size_t row, bool call) {
    const OptionRow& r = m_hyarr[row];
    const auto& hq = call ? r.hq_left : r.hq_right;
    const ui::Rect frame{0, 0, m_leftseg->frame().width(), RowHeight()};
    std::shared_ptr<CZavSegment> bar;
    if (!hq) {
        bar = std::make_shared<CZavSegment>(frame, true, std::vector<std::string>{}, 0, 0,
                                            m_SDKDelegate);
        bar->SetSegWidth(int32_t(m_c));
        bar->m_delegate = this;
        bar->SetTxqqFlag(row % 2 == 0 ? 4 : 7);
        content.addSubview(bar);
        return;
    }
    const float K = float(platform::TextDoubleValue(r.xqj));
    const auto texts = OptionColumnTexts(*hq, K, m_fbdzqprice, call);
    bar = std::make_shared<CZavSegment>(
        frame, true, std::vector<std::string>(texts.begin(), texts.end()), 0, 0, m_SDKDelegate);
    bar->SetSegWidth(int32_t(m_c));
    bar->setFrame(frame);
    bar->m_delegate = this;
    bar->setFontSize(int32_t(m_PosInfo ? m_PosInfo->SCQQT_Font() : 14));
    bar->CenterTxt();
    for (int32_t i : call ? std::array<int32_t, 3>{6, 7, 8} : std::array<int32_t, 3>{0, 1, 2})
        bar->SetColorFlag(i);
    bar->SetTxqqFlag(OptionRowFlag(*hq, row));
    bar->SetSegInfo(call ? r.code_left : r.code_right, call ? r.name_left : r.name_right,
                    int32_t(platform::TextIntegerValue(call ? r.market_left : r.market_right)));
    content.addSubview(bar);
}

void ZavQqView::scrollViewDidScroll(ui::ScrollView& moved) {
    if (&moved != m_midseg.get()) ShowAllInView();
    if (g_bmoving) return;
    if (!moved.isDragging() && !moved.isDecelerating()) return;
    g_bmoving = true;
    ui::ScrollView &lh = *m_leftheaderview, &rh = *m_rightheaderview, &lb = *m_leftview,
                   &rb = *m_rightview, &mb = *m_midview;
    auto at = [](ui::ScrollView& v) { return v.contentOffset(); };
    const double my = at(mb).y;
    if (&moved == &lh) {
        const float dx = float(at(lh).x - at(lb).x);
        lb.setContentOffset({at(lh).x, my});
        rh.setContentOffset({at(rh).x - dx, at(rh).y});
        rb.setContentOffset({at(rb).x - dx, my});
    } else if (&moved == &rh) {
        const float dx = float(at(rh).x - at(rb).x);
        rb.setContentOffset({at(rh).x, my});
        lh.setContentOffset({at(lh).x - dx, at(lh).y});
        lb.setContentOffset({at(lb).x - dx, my});
    } else if (&moved == &lb) {
        const float dx = float(at(lb).x - at(lh).x), dy = float(at(lb).y - at(rb).y);
        if (std::fabs(dx) > 1 && std::fabs(dx) > std::fabs(dy)) {
            lh.setContentOffset({at(lb).x, at(lh).y});
            rh.setContentOffset({at(rh).x - dx, at(rh).y});
            rb.setContentOffset({at(rb).x - dx, my});
            lb.setContentOffset({at(lb).x, my});
        } else if (std::fabs(dy) > 1 && std::fabs(dy) > std::fabs(dx)) {
            rb.setContentOffset({at(rb).x, at(lb).y});
            mb.setContentOffset({at(mb).x, at(lb).y});
            lb.setContentOffset({at(lh).x, at(lb).y});
        }
    } else if (&moved == &rb) {
        const float dx = float(at(rb).x - at(rh).x), dy = float(at(lb).y - at(rb).y);
        if (std::fabs(dy) > 1 && std::fabs(dy) > std::fabs(dx)) {
            lb.setContentOffset({at(lb).x, at(rb).y});
            mb.setContentOffset({at(mb).x, at(rb).y});
            rb.setContentOffset({at(rh).x, at(rb).y});
        } else if (std::fabs(dx) > 1 && std::fabs(dx) > std::fabs(dy)) {
            rh.setContentOffset({at(rb).x, at(rh).y});
            lb.setContentOffset({at(lb).x - dx, my});
            lh.setContentOffset({at(lh).x - dx, at(lh).y});
            rb.setContentOffset({at(rb).x, my});
        }
    } else if (&moved == &mb) {
        lb.setContentOffset({at(lb).x, my});
        rb.setContentOffset({at(rb).x, my});
    }
    g_bmoving = false;
}

void ZavQqView::GotoGg(const std::string& code, int32_t setcode, const std::string& name) {
    if (!vcdelegate || code.empty()) return;
    platform::Dictionary security{
        {"ZQCODE", code}, {"ZQNAME", name}, {"ZQSETCODE", setcode}, {"TARGET", 1}, {"JYTARGET", 1}};
    vcdelegate(platform::Dictionary{{"MSGTYPE", "GGVIEW"},
                                    {"PARAM1", 0},
                                    {"PARAM0", platform::Array{platform::Value(security)}}});
}

}  // namespace quotes
