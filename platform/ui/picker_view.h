// A list picker: side-by-side wheels (components) of titled rows; the row
// in the middle band of each wheel is its selected row. Dragging a wheel
// scrolls it, and where it comes to rest it settles on the nearest row and
// tells the delegate which row was picked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/label.h"
#include "ui/scroll_view.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) { return 1; }
    virtual int numberOfRowsInComponent(PickerView&, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, int row, int component) = 0;
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View, private ScrollViewDelegate {
public:
    PickerView();
    explicit PickerView(const Rect& frame);
    ~PickerView() override;
    std::string className() const override { return "PickerView"; }

    // Neither is held.
    void setDataSource(PickerViewDataSource* dataSource);
    void setDelegate(PickerViewDelegate* delegate);

    int numberOfComponents() const { return int(m_wheels.size()); }
    int numberOfRowsInComponent(int component) const;
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const;
    // Selecting from code tells the delegate nothing.
    void selectRow(int row, int component, bool animated);
    void reloadAllComponents();
    void reloadComponent(int component);
    double rowHeight() const { return m_rowHeight; }
    // The scroll view of a wheel, for tests and tools.
    ScrollView* wheel(int component) const;

    void layoutSubviews() override;

private:
    struct Wheel {
        std::shared_ptr<ScrollView> scroll;
        std::vector<std::shared_ptr<Label>> rows;
        int selected = 0;
    };
    void Fill(size_t component);
    void Settle(ScrollView& scroll);
    int RowAt(const Wheel& wheel) const;
    double OffsetOf(const Wheel& wheel, int row) const;
    int ComponentOf(const ScrollView& scroll) const;

    void scrollViewDidEndDragging(ScrollView& scroll, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView& scroll) override;
    void scrollViewDidEndScrollingAnimation(ScrollView& scroll) override;

    PickerViewDataSource* m_dataSource = nullptr;
    PickerViewDelegate* m_delegate = nullptr;
    std::vector<Wheel> m_wheels;
    ViewPtr m_band;
    double m_rowHeight = 36;
};

}  // namespace ui
