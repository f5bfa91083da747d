// The chat's drop-down menu under the title button: a spacer row, then
// "客服" (customer service) and "投顾" (adviser); a chosen row (the spacer
// too) is reported to the delegate by its number.
#pragma once

#include <memory>

#include "ui/image_view.h"
#include "ui/table_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace chat {

class KwDropDownMenuDelegate {
public:
    virtual ~KwDropDownMenuDelegate() = default;
    virtual void GotoChatPageWithPerson(int64_t row) = 0;
};

class KwDropDownMenuView : public ui::View,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    // initWithEGData: the menu for the frame; the locator is kept for the
    // screen that opens it.
    KwDropDownMenuView(const ui::Rect& frame, core::ZAVCoreSDKDelegate* locator);
    std::string className() const override { return "KwDropDownMenuView"; }

    void setDelegate(KwDropDownMenuDelegate* delegate) { m_delegate = delegate; }
    double cellHeight() const { return m_cellHeight; }
    ui::TableView& table() { return *m_table; }

    void KillTextFocus() {}
    void cleandata() {}
    void cleanscreen() {}

    int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

private:
    core::ZAVCoreSDKDelegate* m_sdkdelegate;
    KwDropDownMenuDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::ImageView> m_background;
    std::shared_ptr<ui::TableView> m_table;
    double m_width, m_height, m_cellHeight;
};

}  // namespace chat
