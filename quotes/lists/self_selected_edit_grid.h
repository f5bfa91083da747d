// The grid in which the self-selected list is edited: a header row
// "名称", "置顶", "拖动" over one row per security with its name and code,
// a to-top button, the delete control and the reorder handle. It works on
// its own copy of the list and tells nobody of changes: its owner fills it
// when editing starts and takes the edited list when editing ends.
#pragma once

#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
class ColourInfo;
class PositionInfo;
}  // namespace core

namespace quotes {

// A row of the edit grid: name over code, and the to-top button.
class EZavEditGridViewCell : public ui::TableViewCell {
public:
    EZavEditGridViewCell(std::string reuseIdentifier, std::function<void(ui::Button&)> toTop,
                         const core::ColourInfo* colours, double rowHeight, double width);
    std::string className() const override { return "EZavEditGridViewCell"; }
    // Names of fewer than six characters at 15 points, longer ones at 12.
    void setName(const std::string& name);
    void setCode(const std::string& code);
    void setButtonTag(int tag);
    void setImage(const std::string& name);
    const ui::Label& nameLabel() const { return *m_NameLabel; }
    ui::Button& button() const { return *m_Button; }
    const std::string& imageName() const { return m_image; }

private:
    std::shared_ptr<ui::Label> m_NameLabel, m_CodeLabel;
    std::shared_ptr<ui::Button> m_Button;
    std::string m_image;
};

class EZavEditGridView : public ui::View,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
public:
    static constexpr int kToTopTag = 20001;

    EZavEditGridView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator);
    ~EZavEditGridView() override;
    std::string className() const override { return "EZavEditGridView"; }

    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    // A copy of the entries, in display order.
    void setSecus(const platform::Array& secus);
    const platform::Array& secus() const { return m_secus; }
    ui::Point contentOffset() const { return m_table->contentOffset(); }
    void setContentOffset(ui::Point offset) { m_table->setContentOffset(offset); }
    // Moves the entry of the row whose to-top button carries the tag to the
    // top; a tag outside the rows does nothing.
    void buttonToTop(int tag);
    void UpdateScheme();
    void layoutSubviews() override;
    ui::TableView& table() const { return *m_table; }

    int numberOfRowsInSection(ui::TableView&, int) override { return int(m_secus.size()); }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return m_editing; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                            ui::IndexPath path) override;
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return m_rowHeight; }
    double heightForHeaderInSection(ui::TableView&, int) override { return m_headHeight; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int) override;

private:
    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<core::ColourInfo> m_ColourInfo;
    std::shared_ptr<core::PositionInfo> m_PosInfo;
    std::shared_ptr<ui::TableView> m_table;
    bool m_editing = false;
    platform::Array m_secus;
    double m_rowHeight = 60;
    double m_headHeight = 30;
};

}  // namespace quotes
