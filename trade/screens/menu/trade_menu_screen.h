// The home menu of one trade tab: the children of the tab's layout item as
// a table of grid rows, list rows and collapsible groups. A tapped entry
// becomes an action (a nested menu, a trade web page, a native trade
// screen, a news page or a trade tool page) after the trade gates; the
// screen is also the dispatcher of trade menu codes for every page and
// container it opens. Screens it opens are pushed on the navigation of its
// root page (the frame page for a menu the frame made, the menu itself when
// pushed).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trade_base_controller.h"
#include "trade_menu_units.h"
#include "trade_screen_services.h"
#include "trade_web_view.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/table_view.h"
#include "ui_layout_model.h"

namespace trade {

// One row of the menu.
struct MenuCellInfo {
    enum Kind : uint64_t {
        kGrid = 0,        // a "Grid" child; its children are the grid's entries
        kList = 1,        // an entry of a "ListView" child
        kHead = 2,        // the head of a collapsible group
        kUnit = 3,        // an open group's block of entries
        kSpacer = 4,      // after an untitled list group
        kGroupTitle = 5,  // the title of a list group
    };
    uint64_t type = kGrid;
    shell::ZavItemPtr zavIteminfo;
    uint64_t colNum = 4;
};

// A grid row: one framed button per entry, colNum to a line.
class MenuGridCell : public ui::TableViewCell {
public:
    MenuGridCell(const std::string& reuseIdentifier, core::ZAVCoreSDKDelegate* locator);
    std::string className() const override { return "MenuGridCell"; }

    // Rebuilds the buttons for a grid row.
    void setCellInfo(const MenuCellInfo& info);
    // Not held.
    void setUnitDelgate(TradeUnitDelegate* delegate) { m_delegate = delegate; }
    // Hands the copy of the tag's entry to the delegate.
    void btnClick(int tag);
    // The entries' copies (ID, title, type, RunParam and RunTag only), in
    // button order.
    const std::vector<shell::ZavItemPtr>& entries() const { return m_array; }

private:
    core::ZAVCoreSDKDelegate* m_locator;
    std::vector<shell::ZavItemPtr> m_array;
    TradeUnitDelegate* m_delegate = nullptr;
};

class TradeMenuScreen : public TradeBaseController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ui::AlertViewDelegate,
                        public TradeUnitDelegate,
                        public TradeWebViewDelegate {
public:
    // Builds the rows (and the groups' unit views) from the item at once.
    TradeMenuScreen(TradeScreenServices services, shell::ZavItemPtr item, uint64_t hostType);

    // The page whose navigation pushes what the menu opens (not held).
    void setTabRootVC(std::weak_ptr<ui::ViewController> root) { m_tabRootVC = std::move(root); }
    std::shared_ptr<ui::ViewController> tabRootVC() const { return m_tabRootVC.lock(); }
    void setIspushedVC(bool pushed) { m_ispushedVC = pushed; }
    bool ispushedVC() const { return m_ispushedVC; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void changeLanguage() override;
    void changeScheme() override;

    // The action of a tapped entry (list rows, grid cells, group units).
    void OnTradeItemClick(const shell::ZavItemPtr& item) override;
    // Opens the function of a menu id and code after the trade gates; the
    // host type argument is not used, the menu's own applies.
    void OnTradeMenu(int type, const std::string& name, const std::string& param,
                     unsigned hostType) override;

    // ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    // ui::AlertViewDelegate: the risk prompt's answer.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    uint64_t hostType() const { return m_HostType; }
    const std::vector<MenuCellInfo>& rows() const { return m_data; }
    MenuUnitView* unitView(const std::string& itemID) const;
    ui::TableView* table() const { return m_table.get(); }
    ui::AlertView* riskPrompt() const { return m_alert.get(); }

    // The divider's thickness on a screen of that width.
    static double DividerLine(double screenWidth);

    static constexpr int kRiskExpiredTag = 1;
    static constexpr int kRiskNotRatedTag = 2;
    static constexpr char kRiskAssessmentPage[] = "jyhtml/works/kfsjj/jjfxcslcp.html";

private:
    void BuildRows();
    void AddDivider(ui::View& content, double rowHeight);
    // Gates 1 to 3 (binding, lock, login); true when a gate acted.
    bool StoppedAtGates();
    // The risk prompt of the active account; true when it was shown.
    bool ShowRiskPrompt();
    void DispatchCode(const std::string& name, const std::string& code);
    void OpenTool(const shell::ZavItemPtr& item);
    void OpenNewsPage(const shell::ZavItemPtr& item);
    // The option board of the underlying the entry's run parameters name,
    // asked of the root page's router.
    void OpenOptionBoard(const shell::ZavItemPtr& item);
    void OpenContainer(const BuySellRequest& request);
    void OpenWebPage(const std::string& path, const std::string& title);
    void OpenFactory(const std::string& name, const std::string& code,
                     const platform::Dictionary* extra);
    void Push(ui::ViewControllerPtr screen);

    TradeScreenServices m_services;
    uint64_t m_HostType;
    shell::ZavItemPtr m_zavItemInfo;
    std::shared_ptr<ui::TableView> m_table;
    std::vector<MenuCellInfo> m_data;
    std::map<std::string, std::shared_ptr<MenuUnitView>> m_unitviews;
    // The screen width the grids and groups were made across.
    double m_builtWidth = 0;
    bool m_ispushedVC = false;
    std::weak_ptr<ui::ViewController> m_tabRootVC;
    std::shared_ptr<ui::AlertView> m_alert;
};

}  // namespace trade
