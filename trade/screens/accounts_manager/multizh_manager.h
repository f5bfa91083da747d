// The two lists of the multi-account manager over the classic client state:
// the normal list (switch to a saved account, add one, log one or all out)
// and the edit list (delete saved accounts). Both mark the current account
// and show the logged-in ones in black, the others in grey.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trade_data_object.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/table_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

// How a saved account stands.
enum class SavedAccountState { kCurrent, kLoggedIn, kSavedOnly };

// The kind of trading of a host type (0 to 3: normal, credit, futures,
// Hong Kong); none for any other.
const char* MultiAccountKindName(int32_t hostType);

// The lists' shared part: the table, the row cells and the client state.
class MultizhListBase : public ui::View,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ui::AlertViewDelegate {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kHeaderHeight = 20;

    MultizhListBase(const ui::Rect& frame, std::shared_ptr<EGetData> data,
                    core::ZAVCoreSDKDelegate* locator, const char* cellIdentifier,
                    double tableHeightCut);

    std::shared_ptr<EGetData> eGetData;
    int32_t m_ncurindex = -1;

    // The saved accounts; none without a client state or a saved list.
    std::vector<LoginInfo>* SavedAccounts() const;
    SavedAccountState StateOf(const LoginInfo& info) const;
    ui::TableView* table() const { return m_zhtable.get(); }
    // The last alert shown (kept until the next).
    ui::AlertView* lastAlert() const { return m_alert.get(); }

    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int) override;

protected:
    // Makes the list its table's source and delegate (after construction).
    void Attach();
    // A cell for saved account i (add: the add row).
    ui::TableViewCellPtr Cell(ui::TableView& table, int row, bool add);
    void Reload();
    void ShowAlert(std::shared_ptr<ui::AlertView> alert);
    // Removes the saved account i with its logged-in entry and writes the
    // saved list; calls CleanAccount when the list is then empty.
    void DeleteSaved(size_t index);
    // The locator's objects, when registered and answering.
    void PopToLogin() const;
    void CleanAccount() const;
    void GotoLogin(const LoginInfo* info) const;
    void SelectJYTab() const;

    core::ZAVCoreSDKDelegate* m_SDKDelegate;
    std::shared_ptr<ui::TableView> m_zhtable;
    std::string m_cellIdentifier;
    std::shared_ptr<ui::AlertView> m_alert;
};

class MultizhManager : public MultizhListBase {
public:
    static constexpr int kLogOutAllTag = 999;
    static constexpr int kLogOutOneTag = 1000;
    static constexpr int kRowButtonTag = 50000;

    MultizhManager(const ui::Rect& frame, std::shared_ptr<EGetData> data,
                   core::ZAVCoreSDKDelegate* locator);
    std::string className() const override { return "MultizhManager"; }

    bool baddflag = false;
    void onviewWillAppear(bool animated);
    void OnLogOut();
    void OnDelZh(int tag);
    ui::Button* logOutButton() const { return m_logOut.get(); }

    int numberOfRowsInSection(ui::TableView&, int) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

private:
    std::shared_ptr<ui::Button> m_logOut;
    int m_alertTag = 0;
};

class MultizhManagerEdit : public MultizhListBase {
public:
    MultizhManagerEdit(const ui::Rect& frame, std::shared_ptr<EGetData> data,
                       core::ZAVCoreSDKDelegate* locator);
    std::string className() const override { return "MultizhManagerEdit"; }

    bool editing = false;
    void onviewWillAppear(bool animated);
    void setEditing(bool value);
    ui::Point contentOffset() const { return m_zhtable->contentOffset(); }
    void setContentOffset(ui::Point offset) { m_zhtable->setContentOffset(offset); }

    int numberOfRowsInSection(ui::TableView&, int) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                            ui::IndexPath path) override;
};

}  // namespace trade
