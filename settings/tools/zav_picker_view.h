// The group-ID picker ("添加Cluster Group ID"): the free group IDs the server
// tool offers in a wheel, repeats included; "选 择" hands the chosen one to
// the tool and leaves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pass_value.h"
#include "ui/button.h"
#include "ui/picker_view.h"
#include "ui/view_controller.h"

namespace settings {

class ZavPickerView : public ui::ViewController,
                      public ui::PickerViewDataSource,
                      public ui::PickerViewDelegate {
public:
    static constexpr char kTitle[] = "添加Cluster Group ID";

    ZavPickerView() = default;
    ~ZavPickerView() override;

    std::vector<std::string> pickerData;
    // Not held: the tool that pushed the picker outlives it on the stack.
    PassValueReceiver* delegate = nullptr;

    void viewDidLoad() override;
    void buttonPressed();
    ui::PickerView* wheel() const { return m_pickerView.get(); }

    int numberOfRowsInComponent(ui::PickerView&, int) override { return int(pickerData.size()); }
    std::string titleForRow(ui::PickerView&, int row, int) override;

private:
    std::shared_ptr<ui::PickerView> m_pickerView;
    std::shared_ptr<ui::Button> m_selectButton;
};

}  // namespace settings
