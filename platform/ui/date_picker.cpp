#include "ui/date_picker.h"

#include <algorithm>

namespace ui {

DatePicker::DatePicker() : DatePicker(Rect(0, 0, 320, 216)) {}

DatePicker::DatePicker(const Rect& frame) : View(frame), m_date(platform::DateNow()) {
    m_picker = MakeView<PickerView>(bounds());
    m_picker->setDataSource(this);
    m_picker->setDelegate(this);
    addSubview(m_picker);
    ShowDate(false);
}

DatePicker::~DatePicker() {
    m_picker->setDataSource(nullptr);
    m_picker->setDelegate(nullptr);
}

void DatePicker::layoutSubviews() { m_picker->setFrame(bounds()); }

int64_t DatePicker::FirstYear() const {
    return m_minimum ? m_calendar.Components(*m_minimum).year : kFirstYear;
}

int64_t DatePicker::LastYear() const {
    return std::max(FirstYear(), m_maximum ? m_calendar.Components(*m_maximum).year : kLastYear);
}

int DatePicker::numberOfRowsInComponent(PickerView&, int component) {
    switch (component) {
        case 0:
            return int(LastYear() - FirstYear() + 1);
        case 1:
            return 12;
        default:
            return m_shownDays;
    }
}

std::string DatePicker::titleForRow(PickerView&, int row, int component) {
    switch (component) {
        case 0:
            return std::to_string(FirstYear() + row) + "年";
        case 1:
            return std::to_string(row + 1) + "月";
        default:
            return std::to_string(row + 1) + "日";
    }
}

double DatePicker::Clamped(double date) const {
    if (m_maximum && date > *m_maximum) date = *m_maximum;
    if (m_minimum && date < *m_minimum) date = *m_minimum;
    return date;
}

void DatePicker::ShowDate(bool animated) {
    const platform::DateComponents c = m_calendar.Components(m_date);
    const int days = platform::Calendar::DaysInMonth(c.year, c.month);
    if (days != m_shownDays || m_picker->numberOfRowsInComponent(2) != days) {
        m_shownDays = days;
        m_picker->reloadComponent(2);
    }
    m_picker->selectRow(int(c.year - FirstYear()), 0, animated);
    m_picker->selectRow(int(c.month - 1), 1, animated);
    m_picker->selectRow(int(c.day - 1), 2, animated);
}

void DatePicker::setDate(double date, bool animated) {
    m_date = Clamped(date);
    ShowDate(animated);
}

void DatePicker::setMinimumDate(std::optional<double> date) {
    m_minimum = date;
    m_picker->reloadComponent(0);
    setDate(m_date);
}

void DatePicker::setMaximumDate(std::optional<double> date) {
    m_maximum = date;
    m_picker->reloadComponent(0);
    setDate(m_date);
}

void DatePicker::didSelectRow(PickerView& picker, int, int) {
    platform::DateComponents c = m_calendar.Components(m_date);
    c.year = FirstYear() + std::max(0, picker.selectedRowInComponent(0));
    c.month = 1 + std::max(0, picker.selectedRowInComponent(1));
    c.day = std::min<int64_t>(1 + std::max(0, picker.selectedRowInComponent(2)),
                              platform::Calendar::DaysInMonth(c.year, c.month));
    if (auto date = m_calendar.DateFromComponents(c)) m_date = Clamped(*date);
    ShowDate(true);
    if (m_onChange) m_onChange(*this);
}

}  // namespace ui
