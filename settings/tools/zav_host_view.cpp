#include "zav_host_view.h"

#include <cstdio>
#include <cstdlib>

#include "tool_look.h"
#include "ui/navigation_controller.h"

namespace settings {

ZavHostView::ZavHostView(core::ZAVCoreSDKDelegate* locator) : m_sdkdelegate(locator) {}

ZavHostView::~ZavHostView() {
    for (auto* field :
         {m_textFieldName.get(), m_textFieldHostAddr.get(), m_textFieldHostPort.get()})
        if (field) field->setDelegate(nullptr);
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void ZavHostView::viewDidLoad() {
    ui::View* root = view();
    width = root->bounds().width();
    DressToolPage(*this, m_sdkdelegate, kTitle, [this] { buttonBack(); });
    m_table = MakeToolTable(*root, this, this);
    m_table->reloadData();
}

int ZavHostView::numberOfRowsInSection(ui::TableView&, int) {
    return 6;  // the spacer and the record's five keys
}

ui::TableViewCellPtr ZavHostView::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    auto& cell = m_cells[path.row];
    if (!cell) cell = BuildRow(path.row);
    return cell;
}

std::shared_ptr<ui::TextField> ZavHostView::Field(const ui::Rect& frame, const std::string& text,
                                                  ui::KeyboardType keyboard) {
    auto field = ui::MakeView<ui::TextField>(frame);
    field->setText(text);
    field->setFont(ui::Font::SystemFont(15));
    field->setTextColor(ui::Color::Black());
    field->setKeyboardType(keyboard);
    field->setDelegate(this);
    return field;
}

ui::TableViewCellPtr ZavHostView::BuildRow(int row) {
    auto cell = ui::MakeView<ui::TableViewCell>();
    if (row == 0) {
        DressToolRow(*cell, width, 15, true);
        return cell;
    }
    if (row > 5 || !m_DicHost) return cell;
    DressToolRow(*cell, width, 41, false);
    static const char* captions[] = {
        "", "服务器ID: ", "名称: ", "IP地址: ", "端口号: ", "权重因子: "};
    const double quarter = (width - 20) / 4;
    auto caption = ui::MakeView<ui::Label>(ui::Rect(20, 6, quarter - 10, 30));
    caption->setFont(ui::Font::SystemFont(15));
    caption->setTextColor(CaptionColour(m_sdkdelegate));
    caption->setText(captions[row]);
    cell->contentView().addSubview(caption);
    const double x = caption->frame().MaxX();
    switch (row) {
        case 1:
            m_labelHostID = ui::MakeView<ui::Label>(ui::Rect(x, 2, width - quarter, 38));
            m_labelHostID->setFont(ui::Font::SystemFont(15));
            m_labelHostID->setText(m_DicHost->ID);
            cell->contentView().addSubview(m_labelHostID);
            break;
        case 2:
            m_textFieldName = Field(ui::Rect(x, 2, width - quarter - 30, 38), m_DicHost->Name,
                                    ui::KeyboardType::kDefault);
            cell->contentView().addSubview(m_textFieldName);
            break;
        case 3:
            m_textFieldHostAddr = Field(ui::Rect(x, 2, width - quarter - 50, 38), m_DicHost->Addr,
                                        ui::KeyboardType::kDecimalPad);
            cell->contentView().addSubview(m_textFieldHostAddr);
            break;
        case 4:
            m_textFieldHostPort = Field(ui::Rect(x, 2, (width - 20) / 2 + 10, 38), m_DicHost->Port,
                                        ui::KeyboardType::kNumberPad);
            cell->contentView().addSubview(m_textFieldHostPort);
            break;
        case 5: {
            m_labelWeightFactor = ui::MakeView<ui::Label>(ui::Rect(x, 2, quarter - 30, 38));
            m_labelWeightFactor->setFont(ui::Font::SystemFont(15));
            m_labelWeightFactor->setText(m_DicHost->WeightFactor);
            cell->contentView().addSubview(m_labelWeightFactor);
            m_sliderWeightFactor = ui::MakeView<ui::Slider>(
                ui::Rect(m_labelWeightFactor->frame().MaxX() - 5, 8, (width - 20) / 2 - 30, 20));
            m_sliderWeightFactor->setMinimumValue(0);
            m_sliderWeightFactor->setMaximumValue(100);
            // The integer at the start of the text; 0 when there is none.
            m_sliderWeightFactor->setValue(std::atoi(m_DicHost->WeightFactor.c_str()));
            m_sliderWeightFactor->onValueChanged = [this](ui::Slider&) { sliderValueChange(); };
            cell->contentView().addSubview(m_sliderWeightFactor);
            break;
        }
    }
    return cell;
}

void ZavHostView::sliderValueChange() {
    if (!m_sliderWeightFactor || !m_DicHost) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(m_sliderWeightFactor->value()));
    m_labelWeightFactor->setText(text);
    m_DicHost->WeightFactor = text;
}

void ZavHostView::dismissKeyboard() {
    for (auto* field :
         {m_textFieldHostAddr.get(), m_textFieldHostPort.get(), m_textFieldName.get()})
        if (field && field->isFirstResponder()) field->resignFirstResponder();
}

void ZavHostView::buttonBack() {
    if (m_DicHost) {
        if (m_textFieldName) m_DicHost->Name = m_textFieldName->text();
        if (m_textFieldHostAddr) m_DicHost->Addr = m_textFieldHostAddr->text();
        if (m_textFieldHostPort) m_DicHost->Port = m_textFieldHostPort->text();
    }
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavHostView::textFieldDidBeginEditing(ui::TextField&) {
    if (m_table) m_table->setContentOffset({0, 70}, true);
}

void ZavHostView::textFieldDidEndEditing(ui::TextField&) {
    if (m_table) m_table->setContentOffset({0, 0}, true);
}

bool ZavHostView::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

}  // namespace settings
