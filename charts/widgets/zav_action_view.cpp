// The picker pop-up: its construction, the preparation of each use and the
// answers to the destination.
#include "zav_action_view.h"

#include <cmath>

#include "chart_widget_support.h"
#include "date/calendar.h"

namespace charts {

namespace {

// 00:00 of a day in the device's calendar.
double LocalDay(int64_t year, int64_t month, int64_t day) {
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    return platform::Calendar::Current().DateFromComponents(c).value_or(0.0);
}

double ControlFontSize() { return WidgetsOn736Phone() ? 14 : 12; }

// The gap between the buttons: half of what the two 70-point buttons leave,
// at most 20, else its whole part.
double ButtonGap(double width) {
    const double g = (width - 140) * 0.5;
    if (g > 20) return 20;
    return std::isfinite(g) ? std::trunc(g) : 0;
}

// A length that can size a view: 0 for one below 0 or not a number.
double Length(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace

myZavActionView::myZavActionView() = default;
myZavActionView::~myZavActionView() = default;

std::shared_ptr<myZavActionView> myZavActionView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::MakeView<myZavActionView>();
    view->Construct(frame);
    return view;
}

std::shared_ptr<ui::Button> myZavActionView::NewButton(const char* title, int tag) {
    auto button = ui::MakeView<ui::Button>();
    button->setTitle(title, ui::kControlStateNormal);
    button->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
    button->setTitleFont(ui::Font::SystemFont(ControlFontSize()));
    button->setTag(tag);
    addSubview(button);
    return button;
}

void myZavActionView::Construct(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    const double W = frame.width();
    m_titleLabel = ui::MakeView<ui::Label>(ui::Rect{0, 5, Length(W), 17});
    m_titleLabel->setTextAlignment(ui::TextAlignment::kCenter);
    m_titleLabel->setBackgroundColor(ui::Color::Clear());
    m_titleLabel->setTextColor(ui::Color::Black());
    m_titleLabel->setFont(ui::Font::SystemFont(ControlFontSize()));
    addSubview(m_titleLabel);

    m_fiosverion = 7.0f;
    const double H = frame.height();
    nheight = std::isfinite(H) ? int32_t(std::trunc(H)) : 0;

    const ui::Rect pickFrame{5, 10, Length(W - 10), Length(double(nheight) - 70)};
    m_pickview = ui::MakeView<ui::PickerView>(pickFrame);
    m_pickview->setAutoresizingMask(ui::kAutoresizingFlexibleWidth);
    m_pickview->setHidden(true);
    addSubview(m_pickview);

    m_datepick = ui::MakeView<ui::DatePicker>(pickFrame);
    m_datepick->setMinimumDate(LocalDay(2000, 1, 1));
    m_datepick->setMaximumDate(platform::DateNow());
    m_datepick->setHidden(true);
    addSubview(m_datepick);

    m_confirm = NewButton("确 定", kConfirmTag);
    m_confirm->addTarget([this](ui::Button&) { doneButtonClick(); },
                         ui::kControlEventTouchUpInside);
    m_cancel = NewButton("取 消", kCancelTag);
    m_cancel->addTarget([this](ui::Button&) { cancelButtonClick(); },
                        ui::kControlEventTouchUpInside);
    PlaceButtons(W, double(nheight) - 45);
    // The title line overlaps the pickers' top edge, whose wheels paint
    // their rows: it lies above them so that it stays readable.
    bringSubviewToFront(m_titleLabel.get());
    m_ntag = 0;
}

void myZavActionView::PlaceButtons(double width, double top) {
    const double g = ButtonGap(width);
    m_confirm->setFrame({width * 0.5 - 70 - g, top, 70, 40});
    m_cancel->setFrame({width * 0.5 + g, top, 70, 40});
}

void myZavActionView::SetFxtDelegate(ActionImageSource* source) {
    m_imageSource = source;
    if (!source) return;
    for (ui::Button* button : {m_confirm.get(), m_cancel.get()}) {
        button->setBackgroundImage(source->ZavimageNamed("queding3.png"), ui::kControlStateNormal);
        button->setBackgroundImage(source->ZavimageNamed("queding4.png"),
                                   ui::kControlStateHighlighted);
    }
}

void myZavActionView::SetInfo(const std::string& title, PopActionDelegate* dest, double width,
                              double height, int32_t selrow, int32_t tag, int32_t type,
                              double date) {
    const double w = Length(width), h = Length(height);
    const ui::Rect f = frame();
    ui::View::setFrame({f.x(), f.y(), w, h});
    m_ntag = tag;
    m_titleLabel->setText(title);
    m_ntype = type;
    m_destDelegate = dest;
    const bool current = m_fiosverion >= 7.0f;

    if (type != kListMode) {
        m_datepick->setHidden(false);
        m_pickview->setHidden(true);
        // The range first, so that the date given is kept inside it.
        if (type == kFutureDates) {
            m_datepick->setMinimumDate(std::nullopt);
            m_datepick->setMaximumDate(LocalDay(2034, 1, 1));
            m_datepick->setMinimumDate(platform::DateNow());
        } else if (type == kPastDates) {
            m_datepick->setMaximumDate(std::nullopt);
            m_datepick->setMinimumDate(LocalDay(2000, 1, 1));
            m_datepick->setMaximumDate(platform::DateNow());
        }
        m_datepick->setDate(date);
        m_datepick->setTag(tag);
        m_datepick->setFrame(current ? ui::Rect{5, 10, Length(w - 10), Length(h - 70)}
                                     : ui::Rect{5, 30, Length(w - 10), Length(h - 80)});
    } else {
        m_pickview->setDelegate(dest);
        m_pickview->setDataSource(dest);
        m_pickview->setHidden(false);
        m_datepick->setHidden(true);
        m_pickview->setTag(tag);
        m_pickview->setFrame(current ? ui::Rect{5, 10, Length(w - 10), Length(h - 70)}
                                     : ui::Rect{5, 30, Length(w - 10), Length(h - 100)});
        m_pickview->reloadAllComponents();
        // A row below 0 or past the list selects the first row.
        const int rows = m_pickview->numberOfRowsInComponent(0);
        const int row = selrow >= 0 && selrow < rows ? selrow : 0;
        if (rows > 0) m_pickview->selectRow(row, 0, false);
    }
    m_titleLabel->setFrame({0, 5, w, 17});
    PlaceButtons(w, current ? h - 35 : h - 30);
}

void myZavActionView::doneButtonClick() {
    if (!m_destDelegate) return;
    if (m_ntype != kListMode)
        m_destDelegate->OnPopActionDateOk(m_ntag, m_datepick->date());
    else
        m_destDelegate->OnPopActionOk(m_ntag);
}

void myZavActionView::cancelButtonClick() {
    if (m_destDelegate) m_destDelegate->OnPopActionCancel(m_ntag);
}

}  // namespace charts
