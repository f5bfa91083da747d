// The market overview page: one table of the zones a layout item lists,
// each an optional head row (title, open/close arrow, "more" button) over a
// view row holding the zone's unit. The page decides when units refresh:
// on its repeating timer, on pull-down, on coming on screen, when a scroll
// comes to rest and when a section opens or closes, and always only for the
// units whose band meets the visible band of the table.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/pull_refresh_view.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "zav_vc_protocol.h"
#include "zone_unit.h"

namespace core {
class ZAVCoreSDKDelegate;
struct Zone;
}  // namespace core
namespace shell {
class ScreenRegistry;
}

namespace quotes {

inline constexpr char kOverviewPageKey[] = "ZavHQZoneViewController";

// The "more" message of a zone: its full ranking list.
platform::Dictionary MoreMessage(const core::Zone& zone);

// The head row of a zone: arrow, title and "more" button.
class ZavSCHeadCell : public ui::TableViewCell {
public:
    ZavSCHeadCell(const std::string& reuseIdentifier, core::ZAVCoreSDKDelegate& locator);
    std::string className() const override { return "ZavSCHeadCell"; }

    void setText(const std::string& text) { m_label->setText(text); }
    // Turns the arrow: level when open, a quarter turn back when closed.
    void setIsOpen(bool open);
    void setHaveMoreBtn(bool have);
    void btnMoreClick();

    bool isOpen = true;
    bool haveMoreBtn = false;
    std::shared_ptr<const core::Zone> zone;
    shell::ZavVCProtocol* vcdelegate = nullptr;  // not owned

    const ui::Label& label() const { return *m_label; }
    ui::Button& moreButton() const { return *m_button; }
    const ui::ImageView& arrow() const { return *m_arrow; }

private:
    std::shared_ptr<ui::ImageView> m_arrow, m_dot;
    std::shared_ptr<ui::Label> m_label;
    std::shared_ptr<ui::Button> m_button;
};

class ZavHQZoneViewController : public ui::ViewController,
                                public shell::TabSubPage,
                                public shell::ZavVCProtocol,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::PullRefreshDelegate {
public:
    // One row of the table.
    struct Row {
        bool head = false;
        std::string name, zoneID;
        int headIndex = 0;
        std::shared_ptr<ZavUnitView> unit;  // view rows
    };

    ZavHQZoneViewController(core::ZAVCoreSDKDelegate& locator,
                            const std::vector<std::string>& zoneIDs);
    ~ZavHQZoneViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Refreshes the units on screen.
    void flushZoneData();
    void OnTime();
    void OnHeadFlushData();

    // TabSubPage
    void setVcdelegate(std::weak_ptr<shell::ZavVCProtocol> router) override { m_router = router; }
    void stopTimer() override { m_bStopTimer = true; }
    void flush() override { flushZoneData(); }
    void UpdateScheme() override;

    // ZavVCProtocol: messages of the head cells and units go up unchanged.
    void OnPushVC(const platform::Value& message) override;

    // Table
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    // Only the zones' heads: a tap on a zone's own row does nothing (its
    // tiles take the taps), so the keys pass from head to head.
    bool canChooseRowByKeys(ui::TableView&, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    void pullRefreshDidTrigger(ui::PullRefreshView&) override { OnHeadFlushData(); }
    bool pullRefreshIsLoading(ui::PullRefreshView&) override { return m_loading; }

    const std::vector<Row>& rows() const { return m_data; }
    ui::TableView* table() const { return m_table.get(); }
    bool onScreen() const { return m_bInScrollViewShow; }
    // The unit of a zone, open or closed; null when the page has none.
    ZavUnitView* Unit(const std::string& zoneID) const;

private:
    double HeadHeight() const;
    void Schedule();

    core::ZAVCoreSDKDelegate& m_locator;
    std::weak_ptr<shell::ZavVCProtocol> m_router;
    std::vector<Row> m_data;
    std::map<int, Row> m_closed;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::PullRefreshView> m_pull;
    bool m_bInScrollViewShow = false;
    bool m_bStopTimer = false;
    bool m_loading = false;
};

// Registers the page under its key (route parameter "zones": the zone ids
// joined by ","; "scroll": the table's first vertical offset) and makes it
// the page of the tab items that list zones.
void RegisterOverviewPage(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
