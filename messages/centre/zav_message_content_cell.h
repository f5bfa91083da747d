// The row of one message, notice or favourite: a separator line on top, the
// title and its time on the first line, the abstract on two lines below,
// and a check mark at the left that shows while the list is in edit mode.
// Also the empty-list row that stands alone in a list without records.
#pragma once

#include <memory>
#include <string>

#include "colour_info.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "zav_core_sdk_delegate.h"
#include "zav_message_content.h"

namespace messages {

class ZavMessageContentTableViewCell : public ui::TableViewCell {
public:
    static constexpr char kReuseIdentifier[] = "MessageCenterCell";
    static constexpr double kRowHeight = 95;

    ZavMessageContentTableViewCell(const std::string& reuseIdentifier, double width, double height);
    std::string className() const override { return "ZavMessageContentTableViewCell"; }

    // Lays the labels out for edit mode (room for the check mark at the
    // left) or for reading, and shows or hides the check mark.
    void setEditing(bool editing, bool animated);
    bool editingLayout() const { return m_editingLayout; }
    void layoutSubviews() override;

    ui::Label& labelSperatorLine() { return *m_separator; }
    ui::Label& labelTitle() { return *m_title; }
    ui::Label& labelTime() { return *m_time; }
    ui::Label& labelSubTitle() { return *m_subTitle; }
    ui::ImageView& image() { return *m_image; }

private:
    void LayOutLabels();

    bool m_editingLayout = false;
    double m_laidOutWidth = 0;
    std::shared_ptr<ui::Label> m_separator;
    std::shared_ptr<ui::Label> m_title;
    std::shared_ptr<ui::ImageView> m_image;
    std::shared_ptr<ui::Label> m_time;
    std::shared_ptr<ui::Label> m_subTitle;
};

// A record's row: a cell taken from the table or made for the given width,
// with the record's texts, the skin's background and detail colours and the
// check mark of its selection.
std::shared_ptr<ZavMessageContentTableViewCell> MessageRow(ui::TableView& table,
                                                           core::ZAVCoreSDKDelegate& locator,
                                                           const ZavMessageContent& record,
                                                           double width, double now);
// The skin image of a check mark, marked or not.
ui::ImagePtr CheckMarkImage(core::ZAVCoreSDKDelegate& locator, bool selected);

// The row a list shows when it holds no record, as high as the table.
ui::TableViewCellPtr EmptyListRow(ui::TableView& table, core::ZAVCoreSDKDelegate& locator);
inline constexpr char kEmptyListText[] = "这里还没有消息";

// The skin colour of a property, or the fallback when the table lacks it.
ui::Color MessageColour(core::ZAVCoreSDKDelegate& locator, core::ColourProperty property,
                        ui::Color fallback);
// Whether the black skin shows.
bool BlackSkin();

}  // namespace messages
