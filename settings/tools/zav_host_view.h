// The host editor ("服务器参数设置"): one host of a cluster, edited in place
// on the record the cluster editor holds. The ID is shown, the name,
// address and port are text fields written into the record when the user
// leaves, the weight factor is a slider from 0 to 100 written at once. The
// editor checks nothing: the cluster editor checks the cluster on leaving.
#pragma once

#include <map>
#include <memory>

#include "server_clusters.h"
#include "ui/label.h"
#include "ui/slider.h"
#include "ui/table_view.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"

namespace settings {

class ZavHostView : public ui::ViewController,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public ui::TextFieldDelegate {
public:
    static constexpr char kTitle[] = "服务器参数设置";

    explicit ZavHostView(core::ZAVCoreSDKDelegate* locator);
    ~ZavHostView() override;

    void setM_DicHost(HostRecordPtr host) { m_DicHost = std::move(host); }
    const HostRecordPtr& m_DicHostRecord() const { return m_DicHost; }

    void viewDidLoad() override;
    void buttonBack();
    void sliderValueChange();
    void dismissKeyboard();

    ui::TableView* table() const { return m_table.get(); }
    ui::TextField* nameField() const { return m_textFieldName.get(); }
    ui::TextField* addrField() const { return m_textFieldHostAddr.get(); }
    ui::TextField* portField() const { return m_textFieldHostPort.get(); }
    ui::Slider* weightSlider() const { return m_sliderWeightFactor.get(); }
    ui::Label* weightLabel() const { return m_labelWeightFactor.get(); }

    int numberOfRowsInSection(ui::TableView&, int) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.row == 0 ? 16 : 42;
    }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override { dismissKeyboard(); }
    void textFieldDidBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    ui::TableViewCellPtr BuildRow(int row);
    std::shared_ptr<ui::TextField> Field(const ui::Rect& frame, const std::string& text,
                                         ui::KeyboardType keyboard);

    core::ZAVCoreSDKDelegate* m_sdkdelegate;
    HostRecordPtr m_DicHost;
    double width = 320;
    std::shared_ptr<ui::TableView> m_table;
    std::map<int, ui::TableViewCellPtr> m_cells;  // each row is built once
    std::shared_ptr<ui::Label> m_labelHostID;
    std::shared_ptr<ui::TextField> m_textFieldName, m_textFieldHostAddr, m_textFieldHostPort;
    std::shared_ptr<ui::Label> m_labelWeightFactor;
    std::shared_ptr<ui::Slider> m_sliderWeightFactor;
};

}  // namespace settings
