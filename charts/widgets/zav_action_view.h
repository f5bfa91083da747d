// The small choice panel the K-line chart shows in its pop-tip bubble: a
// title line, a one-column list picker or a date picker, and confirm and
// cancel buttons. One panel serves every choice; each use names its
// destination, which supplies the list's rows and hears the answer with
// the use's tag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/date_picker.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/picker_view.h"
#include "ui/view.h"

namespace charts {

// The destination of one use of the panel. In list mode it is the list
// picker's data source and delegate (the picker's tag is the use's tag).
class PopActionDelegate : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    ~PopActionDelegate() override = default;
    // Confirm in list mode; the row is what the picker delegate last heard.
    virtual void OnPopActionOk(int32_t tag) = 0;
    // Confirm in date mode with the date picker's date (seconds since 1970).
    virtual void OnPopActionDateOk(int32_t tag, double date) = 0;
    // Cancel; a destination that does not answer it hears nothing.
    virtual void OnPopActionCancel(int32_t /*tag*/) {}

    // A date-only destination has no rows.
    int numberOfRowsInComponent(ui::PickerView&, int) override { return 0; }
    std::string titleForRow(ui::PickerView&, int, int) override { return {}; }
};

// Supplies the buttons' background images by name.
class ActionImageSource {
public:
    virtual ~ActionImageSource() = default;
    virtual ui::ImagePtr ZavimageNamed(const std::string& name) = 0;
};

class myZavActionView : public ui::View {
public:
    static constexpr int kConfirmTag = 300;
    static constexpr int kCancelTag = 301;
    // Modes of a use: a list, or dates from 2000-01-01 to today (1) or
    // from today to 2034-01-01 (2).
    static constexpr int32_t kListMode = 0, kPastDates = 1, kFutureDates = 2;

    // The panel with its hidden pickers; the chart passes (0, 0, 150, 220).
    static std::shared_ptr<myZavActionView> initWithFrame(const ui::Rect& frame);
    myZavActionView();
    ~myZavActionView() override;
    std::string className() const override { return "myZavActionView"; }

    // Stores the image source and gives the buttons their backgrounds.
    void SetFxtDelegate(ActionImageSource* source);
    // Prepares one use: title, destination, size, row to select (row 0
    // when negative), tag, mode and (date mode) the date shown.
    void SetInfo(const std::string& title, PopActionDelegate* dest, double width, double height,
                 int32_t selrow, int32_t tag, int32_t type, double date);
    // The frame of the panel only; the subviews keep theirs.
    void setFrame(const ui::Rect& frame) { ui::View::setFrame(frame); }
    void doneButtonClick();
    void cancelButtonClick();

    float m_fiosverion = 7.0f;
    PopActionDelegate* destDelegate() const { return m_destDelegate; }
    void setDestDelegate(PopActionDelegate* dest) { m_destDelegate = dest; }
    ActionImageSource* m_delegate() const { return m_imageSource; }
    void setM_delegate(ActionImageSource* source) { m_imageSource = source; }

    ui::Label* titleLabel() const { return m_titleLabel.get(); }
    ui::PickerView* pickview() const { return m_pickview.get(); }
    ui::DatePicker* datepick() const { return m_datepick.get(); }
    ui::Button* confirmButton() const { return m_confirm.get(); }
    ui::Button* cancelButton() const { return m_cancel.get(); }
    int32_t tagOfUse() const { return m_ntag; }
    int32_t mode() const { return m_ntype; }

private:
    void Construct(const ui::Rect& frame);
    std::shared_ptr<ui::Button> NewButton(const char* title, int tag);
    void PlaceButtons(double width, double top);

    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::PickerView> m_pickview;
    std::shared_ptr<ui::DatePicker> m_datepick;
    std::shared_ptr<ui::Button> m_confirm, m_cancel;
    int32_t m_ntag = 0;
    int32_t m_ntype = 0;
    int32_t nheight = 0;
    PopActionDelegate* m_destDelegate = nullptr;
    ActionImageSource* m_imageSource = nullptr;
};

}  // namespace charts
