#include "segment_cell.h"

#include <cmath>

#include "device/main_screen.h"
#include "frame_theme.h"
#include "zav_header_helpers.h"

namespace quotes {

namespace {

enum class CellDeviceClass { kLargePhone, kPad, kSmallPhone, kPhone };

CellDeviceClass CellDevice() {
    const platform::MainScreen screen = platform::GetMainScreen();
    if (!screen.IsPhoneClass()) return CellDeviceClass::kPad;
    if (screen.LongSide() == 736) return CellDeviceClass::kLargePhone;
    if (screen.LongSide() < 660) return CellDeviceClass::kSmallPhone;
    return CellDeviceClass::kPhone;
}

}  // namespace

int32_t CheckView::LabelInset() {
    switch (CellDevice()) {
        case CellDeviceClass::kLargePhone:
            return 20;
        case CellDeviceClass::kSmallPhone:
            return 13;
        default:
            return 18;
    }
}

int32_t CheckView::WidthPad() {
    switch (CellDevice()) {
        case CellDeviceClass::kLargePhone:
            return 44;
        case CellDeviceClass::kSmallPhone:
            return 31;
        default:
            return 38;
    }
}

CheckView::CheckView(const ui::Rect& frame, const std::string& title, int32_t selflag,
                     int32_t index, int32_t reqid, core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame),
      m_locator(locator),
      m_ColourInfo(locator.GetColorInfo()),
      m_PosInfo(locator.GetPosInfo()) {
    m_nfontsize = m_PosInfo ? int32_t(m_PosInfo->SCSCROLL_Font()) : 14;
    bSelected = selflag != 0;
    m_frame = frame;
    m_nindex = index;
    const double inset = LabelInset();
    m_checkLabel =
        std::make_shared<ui::Label>(ui::Rect{inset, 0, frame.width() - inset, frame.height()});
    m_checkLabel->setTag(kLabelTag);
    m_checkLabel->setBackgroundColor(ui::Color::Clear());
    m_checkLabel->setFont(LabelFont());
    m_checkLabel->setText(title);
    addSubview(m_checkLabel);
    m_selview = std::make_shared<ui::View>();
    PlaceUnderline(false);
    addSubview(m_selview);
    PlainColours();
    m_nreqid = reqid;
}

ui::Font CheckView::LabelFont() const {
    return shell::zavFontOfSize(m_nfontsize, m_PosInfo && m_PosInfo->SCSCROLL_FontBold() != 0);
}

ui::Color CheckView::Colour(core::ColourProperty p, ui::Color fallback) const {
    return shell::TableColor(m_ColourInfo ? m_ColourInfo->Get(p) : std::nullopt, fallback);
}

void CheckView::PlainColours() {
    using P = core::ColourProperty;
    m_checkLabel->setTextColor(bSelected ? Colour(P::SCSCROLL_BtnTxtColor_Sel, ui::Color::Red())
                                         : Colour(P::SCSCROLL_BtnTxtColor, ui::Color::Black()));
    setBackgroundColor(bSelected ? Colour(P::SCSCROLL_BtnbackColor_Sel, ui::Color::Clear())
                                 : ui::Color::Clear());
    if (m_ntxqqflag == 0)
        m_selview->setBackgroundColor(
            bSelected ? Colour(P::SCSCROLL_UnderlineColor, ui::Color::Red()) : ui::Color::Clear());
}

// The underline spans the text and 10 points more, centred under the cell
// and shifted by the title's length (or by 1 on a centred cell).
void CheckView::PlaceUnderline(bool centredOffset) {
    const std::string& text = m_checkLabel->text();
    const double w = std::trunc(shell::sizeWithMyFont(text, m_checkLabel->font()).width + 10);
    double d = 1;
    if (!centredOffset) {
        size_t units = 0;
        for (size_t i = 0; i < text.size();) {
            const auto c = uint8_t(text[i]);
            const size_t step = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            units += step == 4 ? 2 : 1;
            i += step;
        }
        d = units == 2 ? 5 : units == 3 ? -2 : -6;
    }
    m_selview->setFrame({(m_frame.width() - w) / 2 - d, m_frame.height() - m_nsellineheight - 4, w,
                         double(m_nsellineheight)});
}

int32_t CheckView::setCheck(int32_t flag) {
    if (m_ntxqqflag > 0) return 0;
    bSelected = flag != 0;
    PlainColours();
    setNeedsDisplay();
    return 1;
}

int32_t CheckView::setWindowText(const std::string& text) {
    m_checkLabel->setText(text);
    if (m_ntxqqflag == 0) PlaceUnderline(false);
    return 1;
}

int32_t CheckView::setTextColor(ui::Color colour) {
    m_checkLabel->setTextColor(colour);
    return 1;
}

void CheckView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    m_frame = frame;
    const double inset = m_bcenterflag ? 0 : LabelInset();
    m_checkLabel->setFrame({inset, 0, frame.width() - inset, frame.height()});
    if (m_ntxqqflag == 0) PlaceUnderline(m_bcenterflag);
}

void CheckView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::View::touchesEnded(touches, event);
    if (m_ntxqqflag == 0 && !bSelected) {
        bSelected = true;
        setNeedsDisplay();
    }
    if (delegate) delegate->OnClick(m_nindex, m_nreqid);
}

void CheckView::UpdateInfo(int32_t reqid, const std::string& name) {
    if (reqid == m_nreqid) return;
    m_nreqid = reqid;
    m_checkLabel->setText(name);
    if (delegate) delegate->OnClick(m_nindex, reqid);
}

int32_t CheckView::GetLabelTop() const {
    const double size = CellDevice() == CellDeviceClass::kLargePhone ? 15 : 13;
    const double h = shell::sizeWithMyFont(m_checkLabel->text(),
                                           ui::Font{"Effra Bold", size, ui::FontWeight::kBold})
                         .height;
    const ui::Rect f = m_checkLabel->frame();
    return int32_t(f.y() + (f.height() - h) / 2);
}

int32_t CheckView::GetTotalSize() const {
    return int32_t(WidthPad() +
                   shell::sizeWithMyFont(m_checkLabel->text(), m_checkLabel->font()).width);
}

int32_t CheckView::GetLabelTextHeight() const {
    return m_PosInfo ? int32_t(m_PosInfo->SCSCROLL_Font()) : 14;
}

void CheckView::UpdateScheme() {
    using P = core::ColourProperty;
    if (m_ntxqqflag == 0) {
        PlainColours();
        return;
    }
    const ui::Color headText = Colour(P::SCQQTHead_TxtColor, ui::Color::White());
    m_checkLabel->setTextColor(headText);
    const int32_t f = m_ntxqqflag;
    if (f == 1) {
        setBackgroundColor(Colour(P::SCQQTHead_UpBackColor, ui::Color::Red()));
    } else if (f == 2) {
        setBackgroundColor(Colour(P::SCQQTHead_DownBackColor, ui::Color::Green()));
    } else if (f == 3) {
        setBackgroundColor(m_nindex == 0 ? Colour(P::SCQQTHead_GouBackColor, ui::Color::Red())
                                         : Colour(P::SCQQTHead_GuBackColor, ui::Color::Green()));
    } else if (f >= 4 && f <= 9) {
        setBackgroundColor(f <= 6 ? Colour(P::SCQQT_OddRowBackColor, ui::Color::White())
                                  : Colour(P::SCQQT_EvenRowBackColor, ui::Color::White()));
        ui::Color text = Colour(P::SCQQT_OtherTxtColor, ui::Color::Black());
        if (bcolorflag) {
            // The value colours as the table gives them, without the
            // red/green reversal.
            const int32_t dir = (f - 4) % 3;
            text = dir == 1   ? Colour(P::Default_Up, ui::Color::Red())
                   : dir == 2 ? Colour(P::Default_Down, ui::Color::Green())
                              : Colour(P::Default_Level, ui::Color::Black());
        }
        m_checkLabel->setTextColor(text);
    }
}

void CheckView::CenterTxt() {
    m_bcenterflag = true;
    m_checkLabel->setFrame({0, 0, m_frame.width(), m_frame.height()});
    m_checkLabel->setTextAlignment(ui::TextAlignment::kCenter);
    m_checkLabel->setFont(LabelFont());
    if (m_ntxqqflag == 0) PlaceUnderline(true);
}

void CheckView::setFontSize(int32_t size) {
    m_nfontsize = size;
    m_checkLabel->setFont(LabelFont());
}

void CheckView::SetTxqqFlag(int32_t flag) {
    m_ntxqqflag = flag;
    if (flag >= 1) {
        m_selview->setAlpha(0);
        m_selview->setBackgroundColor(ui::Color::Clear());
    }
    UpdateScheme();
}

}  // namespace quotes
