#include "zav_picker_view.h"

#include "tool_look.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"

namespace settings {

ZavPickerView::~ZavPickerView() {
    if (m_pickerView) {
        m_pickerView->setDataSource(nullptr);
        m_pickerView->setDelegate(nullptr);
    }
}

void ZavPickerView::viewDidLoad() {
    ui::View* root = view();
    const double width = root->bounds().width();
    DressToolPage(*this, nullptr, kTitle, [this] {
        if (ui::NavigationController* nav = navigationController())
            nav->popViewControllerAnimated(true);
    });
    navigationItem().leftBarButtonItem.reset();  // the bar's own back leaves
    root->setBackgroundColor(ToolGrey());
    m_pickerView = ui::MakeView<ui::PickerView>(ui::Rect(20, 40, width - 40, 216));
    m_pickerView->setDataSource(this);
    m_pickerView->setDelegate(this);
    root->addSubview(m_pickerView);
    m_selectButton = ToolButton(ui::Rect((width - 40) / 2 - 10, 300, 80, 40), "选 择", "bkok.png",
                                ui::Color::Black(), [this] { buttonPressed(); });
    root->addSubview(m_selectButton);
}

std::string ZavPickerView::titleForRow(ui::PickerView&, int row, int) {
    return row >= 0 && size_t(row) < pickerData.size() ? pickerData[size_t(row)] : std::string();
}

void ZavPickerView::buttonPressed() {
    if (!m_pickerView) return;
    const int row = m_pickerView->selectedRowInComponent(0);
    if (row < 0 || size_t(row) >= pickerData.size()) return;
    const std::string chosen = pickerData[size_t(row)];
    auto keep = shared_from_this();  // the pop may drop the last reference
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
    if (delegate) delegate->passValue(chosen);
}

}  // namespace settings
