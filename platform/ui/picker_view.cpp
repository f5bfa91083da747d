#include "ui/picker_view.h"

#include <algorithm>
#include <cmath>

namespace ui {

PickerView::PickerView() {
    setBackgroundColor(Color::White());
    m_band = MakeView<View>();
    m_band->setBackgroundColor(Color::FromWhite(0.9));
    m_band->setUserInteractionEnabled(false);
    addSubview(m_band);
}

PickerView::PickerView(const Rect& frame) : PickerView() { setFrame(frame); }

PickerView::~PickerView() {
    for (auto& w : m_wheels) w.scroll->setDelegate(nullptr);
}

void PickerView::setDataSource(PickerViewDataSource* dataSource) {
    m_dataSource = dataSource;
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* delegate) {
    m_delegate = delegate;
    reloadAllComponents();
}

int PickerView::numberOfRowsInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return 0;
    return int(m_wheels[size_t(component)].rows.size());
}

int PickerView::selectedRowInComponent(int component) const {
    if (numberOfRowsInComponent(component) == 0) return -1;
    return m_wheels[size_t(component)].selected;
}

ScrollView* PickerView::wheel(int component) const {
    if (component < 0 || component >= numberOfComponents()) return nullptr;
    return m_wheels[size_t(component)].scroll.get();
}

void PickerView::reloadAllComponents() {
    int count = m_dataSource ? std::max(0, m_dataSource->numberOfComponentsInPickerView(*this)) : 0;
    while (int(m_wheels.size()) > count) {
        m_wheels.back().scroll->removeFromSuperview();
        m_wheels.pop_back();
    }
    while (int(m_wheels.size()) < count) {
        Wheel w;
        w.scroll = MakeView<ScrollView>();
        w.scroll->setAlwaysBounceVertical(true);
        // A wheel shows where it stands by its rows, not by a bar.
        w.scroll->setShowsVerticalScrollIndicator(false);
        w.scroll->setDelegate(this);
        addSubview(w.scroll);
        m_wheels.push_back(std::move(w));
    }
    for (size_t c = 0; c < m_wheels.size(); ++c) Fill(c);
    setNeedsLayout();
    layoutIfNeeded();
}

void PickerView::reloadComponent(int component) {
    if (component < 0 || component >= numberOfComponents()) return;
    Fill(size_t(component));
    setNeedsLayout();
    layoutIfNeeded();
}

void PickerView::Fill(size_t component) {
    Wheel& w = m_wheels[component];
    int rows = m_dataSource
                   ? std::max(0, m_dataSource->numberOfRowsInComponent(*this, int(component)))
                   : 0;
    for (auto& label : w.rows) label->removeFromSuperview();
    w.rows.clear();
    for (int r = 0; r < rows; ++r) {
        auto label = MakeView<Label>();
        label->setTextAlignment(TextAlignment::kCenter);
        label->setText(m_delegate ? m_delegate->titleForRow(*this, r, int(component)) : "");
        w.scroll->addSubview(label);
        w.rows.push_back(std::move(label));
    }
    w.selected = std::clamp(w.selected, 0, std::max(0, rows - 1));
}

void PickerView::layoutSubviews() {
    Size size = bounds().size;
    double inset = std::max(0.0, (size.height - m_rowHeight) / 2);
    m_band->setFrame(Rect(0, inset, size.width, m_rowHeight));
    double width = m_wheels.empty() ? 0 : size.width / double(m_wheels.size());
    for (size_t c = 0; c < m_wheels.size(); ++c) {
        Wheel& w = m_wheels[c];
        if (w.scroll->frame() == Rect(width * double(c), 0, width, size.height) &&
            w.scroll->contentInset().top == inset)
            continue;  // a scroll of the wheel, nothing to place
        w.scroll->setFrame(Rect(width * double(c), 0, width, size.height));
        w.scroll->setContentInset(EdgeInsets{inset, 0, inset, 0});
        w.scroll->setContentSize({width, m_rowHeight * double(w.rows.size())});
        for (size_t r = 0; r < w.rows.size(); ++r)
            w.rows[r]->setFrame(Rect(0, m_rowHeight * double(r), width, m_rowHeight));
        w.scroll->setContentOffset({0, OffsetOf(w, w.selected)});
    }
}

double PickerView::OffsetOf(const Wheel& wheel, int row) const {
    return double(row) * m_rowHeight - wheel.scroll->contentInset().top;
}

int PickerView::RowAt(const Wheel& wheel) const {
    double at = (wheel.scroll->contentOffset().y + wheel.scroll->contentInset().top) / m_rowHeight;
    int last = std::max(0, int(wheel.rows.size()) - 1);
    return std::clamp(int(std::lround(at)), 0, last);
}

int PickerView::ComponentOf(const ScrollView& scroll) const {
    for (size_t c = 0; c < m_wheels.size(); ++c)
        if (m_wheels[c].scroll.get() == &scroll) return int(c);
    return -1;
}

void PickerView::selectRow(int row, int component, bool animated) {
    if (row < 0 || row >= numberOfRowsInComponent(component)) return;
    Wheel& w = m_wheels[size_t(component)];
    w.selected = row;
    layoutIfNeeded();
    w.scroll->setContentOffset({0, OffsetOf(w, row)}, animated);
}

void PickerView::Settle(ScrollView& scroll) {
    int c = ComponentOf(scroll);
    if (c < 0) return;
    Wheel& w = m_wheels[size_t(c)];
    int row = RowAt(w);
    double target = OffsetOf(w, row);
    if (scroll.contentOffset().y != target) {
        // The end of this animation reports the row.
        scroll.setContentOffset({0, target}, true);
        return;
    }
    if (w.rows.empty() || row == w.selected) return;
    w.selected = row;
    if (m_delegate) m_delegate->didSelectRow(*this, row, c);
}

void PickerView::scrollViewDidEndDragging(ScrollView& scroll, bool willDecelerate) {
    if (!willDecelerate) Settle(scroll);
}

void PickerView::scrollViewDidEndDecelerating(ScrollView& scroll) { Settle(scroll); }

void PickerView::scrollViewDidEndScrollingAnimation(ScrollView& scroll) { Settle(scroll); }

}  // namespace ui
