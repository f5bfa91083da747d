// The accounts linked to the logged-in one-account user: the level-2 and
// the real-time Hong Kong quote accounts ("高级账号"), and the QQ, Weibo and
// WeChat accounts ("三方账号") shown bound, with their nicknames, or unbound.
// A bound social account is unbound after a confirmation ("PUL.connect_account"
// with OPT 0); an unbound one starts that platform's authorisation, whose
// binding the app shell completes. The bound accounts are asked for
// ("PUL.cget_zh_connect") each time the screen comes into view.
#pragma once

#include <memory>
#include <string>

#include "account_kit.h"
#include "ui/action_sheet.h"
#include "ui/label.h"

namespace account {

// A row of the bound accounts: an upper label ("duz"), a lower one ("未关联")
// and a tail at the right ("点击关联"), placed for the cell's height.
class ZavMoreBindTableViewCell : public ui::TableViewCell {
public:
    ZavMoreBindTableViewCell(const std::string& reuseIdentifier, double width, double height);
    ui::Label& labelUp() const { return *m_up; }
    ui::Label& labelDown() const { return *m_down; }
    ui::Label& labelTail() const { return *m_tail; }

private:
    std::shared_ptr<ui::Label> m_up, m_down, m_tail;
};

class ZavMoreBindViewController : public AccountScreen, public ui::ActionSheetDelegate {
public:
    static constexpr char kClassName[] = "ZavMoreBindViewController";

    explicit ZavMoreBindViewController(AccountEnv env) : AccountScreen(std::move(env)) {}

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void Perform(const std::string& operation) override;
    void back();
    void initBind();
    // Unbinds the account of the first flag set (Weibo, QQ, WeChat).
    void bindWeiboOrQQ(bool weibo, bool qq, bool weChat);

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int section) override { return section == 0 ? 2 : 3; }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 50; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 50; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

    ui::ActionSheet* unbindSheet() const { return m_sheet.get(); }
    // The bound ids and nicknames (empty: not bound).
    const std::string& qqZH() const { return m_qqZH; }
    const std::string& weiboZH() const { return m_weiboZH; }
    const std::string& wxZH() const { return m_wxZH; }

private:
    void OnGetInitBindResult(const platform::Value& answer);
    void OnGetBindResult(const platform::Value& answer);

    std::string m_weiboZH, m_qqZH, m_wxZH;
    std::string m_wbNickName, m_qqNickName, m_wxNickName;
    std::shared_ptr<ui::ActionSheet> m_sheet;
    int m_sheetTag = -1;
};

}  // namespace account
