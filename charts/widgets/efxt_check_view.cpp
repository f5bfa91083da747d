// A segment cell: its colours by state and style, the font fitting of its
// label and its taps.
#include "efxt_check_view.h"

#include <cmath>

#include "chart_widget_support.h"
#include "fxt_paths.h"
#include "helpers/zav_header_helpers.h"
#include "ui/font.h"
#include "ui/touch.h"

namespace charts {

namespace {

// A measured size plus 15, truncated towards zero; 15 for a size that is
// not a number.
int32_t PlusMargin(double measured) {
    const double v = measured + 15.0;
    return std::isfinite(v) ? int32_t(std::trunc(v)) : 15;
}

}  // namespace

EFxtCheckView::EFxtCheckView() = default;
EFxtCheckView::~EFxtCheckView() = default;

double EFxtCheckView::BaseFontSize() { return WidgetsOn736Phone() ? 14 : 12; }

std::shared_ptr<EFxtCheckView> EFxtCheckView::initWithParam(
    const ui::Rect& frame, const std::string& title, int32_t selflag, int32_t index, int32_t reqid,
    std::shared_ptr<EZavGetData> getdata, bool vertflag) {
    auto cell = ui::MakeView<EFxtCheckView>();
    cell->Construct(frame, title, selflag, index, reqid, std::move(getdata), vertflag);
    return cell;
}

void EFxtCheckView::Construct(const ui::Rect& frame, const std::string& title, int32_t selflag,
                              int32_t index, int32_t reqid, std::shared_ptr<EZavGetData> getdata,
                              bool vertflag) {
    ui::View::setFrame(frame);
    m_bvertflag = vertflag;
    bSelected = selflag != 0;
    m_index = index;
    m_eGetData = std::move(getdata);
    m_checkLabel = NewLabel({0, 0, frame.width(), frame.height()}, BaseFontSize(),
                            ui::Color::Black(), ui::TextAlignment::kCenter);
    m_checkLabel->setTag(kLabelTag);
    ApplyColours();
    m_checkLabel->setText(Shown(title.c_str()));
    addSubview(m_checkLabel);
    m_nreqid = reqid;
}

std::string EFxtCheckView::accessibilityText() const { return GetTitle(); }

void EFxtCheckView::ApplyColours() {
    // Without colour data the colours stay as they are.
    if (!m_eGetData) return;
    static constexpr const char* kText[2][2] = {
        {"HQ_FXTZQSEG_TXTCOLOR", "HQ_FXTZQSEG_SELTXTCOLOR"},
        {"HQ_FXTZQSEG_TXTCOLOR2", "HQ_FXTZQSEG_SELTXTCOLOR2"}};
    static constexpr const char* kBack[2][2] = {
        {"HQ_FXTZQSEG_BACKCOLOR", "HQ_FXTZQSEG_BACKCOLOR_SEL"},
        {"HQ_FXTZQSEG_BACKCOLOR2", "HQ_FXTZQSEG_BACKCOLOR_SEL2"}};
    const tagEZAVCLRCFG& cfg = m_eGetData->colorcfg();
    m_checkLabel->setTextColor(ToUiColour(cfg.Get(kText[m_bvertflag][bSelected])));
    setBackgroundColor(ToUiColour(cfg.Get(kBack[m_bvertflag][bSelected])));
}

int32_t EFxtCheckView::setCheck(int32_t flag) {
    bSelected = flag != 0;
    ApplyColours();
    setNeedsDisplay();
    return 1;
}

void EFxtCheckView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    m_checkLabel->setFrame({0, 0, frame.width(), frame.height()});
    const double width = frame.width();
    // A width that is not a number fits nothing: the smallest font.
    const double available = std::isfinite(width) ? std::trunc(width) - 2 : -1;
    double chosen = 8;
    for (double size : {13.0, 12.0, 11.0, 10.0, 9.0}) {
        if (shell::sizeWithMyFont(m_checkLabel->text(), ui::Font::SystemFont(size)).width <=
            available) {
            chosen = size;
            break;
        }
    }
    m_checkLabel->setFont(ui::Font::SystemFont(chosen));
}

ui::Size EFxtCheckView::BaseTextSize() const {
    return shell::sizeWithMyFont(m_checkLabel->text(), ui::Font::SystemFont(BaseFontSize()));
}

int32_t EFxtCheckView::GetTotalSize() const { return PlusMargin(BaseTextSize().width); }

int32_t EFxtCheckView::GetLabelTextHeight() const { return PlusMargin(BaseTextSize().height); }

int32_t EFxtCheckView::GetLabelTop() const {
    const ui::Rect f = m_checkLabel->frame();
    const double top = f.y() + (f.height() - BaseTextSize().height) * 0.5;
    return std::isfinite(top) ? int32_t(std::trunc(top)) : 0;
}

std::string EFxtCheckView::GetTitle() const { return m_checkLabel->text(); }

void EFxtCheckView::SetTitle(const std::string& text) { m_checkLabel->setText(text); }

int32_t EFxtCheckView::setWindowText(const std::string& text) {
    m_checkLabel->setText(Shown(text.c_str()));
    return 1;
}

int32_t EFxtCheckView::setTextColor(ui::Color colour) {
    m_checkLabel->setTextColor(colour);
    return 1;
}

void EFxtCheckView::UpdateInfo(int32_t reqid, const std::string& name) {
    if (reqid == m_nreqid) return;
    m_nreqid = reqid;
    m_checkLabel->setText(name);
    if (m_delegate) m_delegate->OnClick(m_index, reqid);
}

void EFxtCheckView::SetFontSize(int32_t size) {
    m_checkLabel->setFont(ui::Font::SystemFont(double(size) + (WidgetsOn736Phone() ? 2 : 0)));
}

// The cell takes its own touches: a touch that ends on it is a tap.
void EFxtCheckView::touchesBegan(const ui::TouchSet&, const ui::Event&) {}
void EFxtCheckView::touchesMoved(const ui::TouchSet&, const ui::Event&) {}
void EFxtCheckView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {}

void EFxtCheckView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    bool onCell = false;
    for (const ui::Touch* t : touches)
        if (t && bounds().Contains(t->locationInView(this))) onCell = true;
    if (!onCell) return;
    // The owner may replace its cells while it hears the tap.
    const std::shared_ptr<ui::View> keep = shared_from_this();
    if (!bSelected) {
        bSelected = true;
        setNeedsDisplay();
    }
    if (m_delegate) m_delegate->OnClick(m_index, m_nreqid);
}

}  // namespace charts
