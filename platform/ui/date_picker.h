// A date picker: wheels of year, month and day (dates only) in the device's
// calendar, between an optional earliest and latest date. Turning a wheel
// picks the date of the three wheels, keeping the time of day; a day past
// the month's end becomes its last day, and a date outside the range moves
// to the nearest end of it (the wheels turn there). The handler hears each
// date the user picks; setting the date from code tells it nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "date/calendar.h"
#include "ui/picker_view.h"

namespace ui {

class DatePicker : public View, private PickerViewDataSource, private PickerViewDelegate {
public:
    DatePicker();
    explicit DatePicker(const Rect& frame);
    ~DatePicker() override;
    std::string className() const override { return "DatePicker"; }

    // Seconds since 1970 (platform::DateNow() at first).
    double date() const { return m_date; }
    void setDate(double date, bool animated = false);
    std::optional<double> minimumDate() const { return m_minimum; }
    std::optional<double> maximumDate() const { return m_maximum; }
    // The date moves into the new range when it lies outside.
    void setMinimumDate(std::optional<double> date);
    void setMaximumDate(std::optional<double> date);

    void setValueChangedHandler(std::function<void(DatePicker&)> handler) {
        m_onChange = std::move(handler);
    }
    PickerView& pickerView() { return *m_picker; }

    void layoutSubviews() override;

    // The years the wheel offers without a bound.
    static constexpr int64_t kFirstYear = 1900;
    static constexpr int64_t kLastYear = 2100;

private:
    int numberOfComponentsInPickerView(PickerView&) override { return 3; }
    int numberOfRowsInComponent(PickerView&, int component) override;
    std::string titleForRow(PickerView&, int row, int component) override;
    void didSelectRow(PickerView&, int row, int component) override;

    double Clamped(double date) const;
    int64_t FirstYear() const;
    int64_t LastYear() const;
    // Turns the wheels to the date.
    void ShowDate(bool animated);

    std::shared_ptr<PickerView> m_picker;
    platform::Calendar m_calendar = platform::Calendar::Current();
    double m_date;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    std::function<void(DatePicker&)> m_onChange;
    int m_shownDays = 31;
};

}  // namespace ui
