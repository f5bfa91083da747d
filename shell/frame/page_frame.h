// The frame page: the root page of a main tab, built from one frame item of
// the UI layout. It shows one page chosen by the item's type, run tag or
// template or, for a "FrameSec" item, one page per child side by side in a
// horizontally paging scroll view switched by a segmented control in the
// navigation bar. It dresses the navigation bar from the item's five-entry
// tool list, passes appearance, skin and language changes on to its pages,
// names the tab's icon and titles, and is the router of every page it
// builds: their message dictionaries open screens on its own navigation
// controller.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client_ui_settings.h"
#include "frame_page.h"
#include "frame_services.h"
#include "message_router.h"
#include "screen_registry.h"
#include "ui/activity_indicator.h"
#include "ui/button.h"
#include "ui/popup_mask.h"
#include "ui/scroll_view.h"
#include "ui/segmented_control.h"
#include "ui/view_controller.h"
#include "ui_layout_model.h"
#include "zav_vc_protocol.h"

namespace shell {

class ZavFrameViewController : public ui::ViewController,
                               public TabItemSource,
                               public FrameTabPage,
                               public ZavVCProtocol,
                               public ui::ScrollViewDelegate {
public:
    struct Options {
        FrameServices services;
        // The pages and the screens the router opens, by class name (not
        // retained).
        ScreenRegistry* screens = nullptr;
        // The self-selected list's sync mode and last sync time.
        ControllerCustomSetting* settings = nullptr;
        // The router's shell actions (sync, trade login check, outside
        // addresses); its table, locator, navigation and owner are set by
        // the frame.
        MessageRouter::Options routing;
        // Makes the logged-in account of a host type the main trade
        // account (switching to a trade kind of the "Trade" frame).
        std::function<void(int hostType)> activateTradeAccount;
    };

    // What a page slot holds, which decides the calls it gets.
    enum class PageKind { kNone, kWeb, kZxg, kFind, kLayout, kTab, kTradeMenu };
    struct Page {
        PageKind kind = PageKind::kNone;
        std::shared_ptr<ui::ViewController> vc;
    };

    ZavFrameViewController(Options options, ZavItemPtr item);
    ~ZavFrameViewController() override;

    void viewDidLoad() override;
    // Lays the pages out again for the screen's size when it changed (a
    // resized window), by the rules they were made with.
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Builds the segmented control, the pager and the sub-pages.
    void initFrameSec();
    // Builds the bar buttons from the tool list of the item or its nearest
    // ancestor with one.
    void initNavBar(const ZavItemPtr& item);
    // A bar button for a tool name at slot 0 or 1 of its side.
    std::shared_ptr<ui::Button> GetNavButton(const std::string& tool, int index);

    // Switching sub-pages.
    void SelectSeg(std::string_view itemID) override;
    void segmentedControlSelected();
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;
    void DoSegChanged();
    // Swipe-back only below the root page.
    bool gestureRecognizerShouldBegin() const;

    void changeScheme() override;
    void changeLanguage() override;
    void popToRootViewController() override;

    std::string tabImageName() const override;
    std::string tabTitle() const override;
    std::optional<std::string> tabImageTitle() const override;

    void NavItemFlush();
    void NavItemStopFlush();
    void showMaskView();
    void hideMaskView();

    // Button actions.
    void buttonBack();
    void goToAccountCenter();
    void buttonSearch();
    void buttonFlush();
    void btnMoreClick() {}
    void buttonEdit();
    void buttonSetting();
    void buttonChangeTradeAcc();

    void OnPushVC(const platform::Value& message) override;

    const ZavItemPtr& item() const { return m_ZavItemInfo; }
    // The skin images (group "NavBar") of a tool name's button, normal and
    // pressed; nothing for a name without a button of its own.
    static std::optional<std::pair<std::string, std::string>> ToolImages(const std::string& tool);
    // The sub-pages, one slot per child ("FrameSec" only).
    const std::vector<Page>& subPages() const { return m_vcarr; }
    // The single page (not "FrameSec").
    const Page& singlePage() const { return m_single; }
    int selectedIndex() const;
    ui::SegmentedControl* segmentedControl() const { return m_segmentedControl.get(); }
    ui::ScrollView* scrollView() const { return m_ScrollView.get(); }
    ui::ActivityIndicator* spinner() const { return m_indicator.get(); }
    ui::Button* refreshButton() const { return m_btnFlush.get(); }
    MessageRouter& router() { return *m_router; }

    static constexpr int kMaskTag = 20000;
    static constexpr double kButtonSide = 40;
    // The tab bar, the navigation bar and the status bar the pages leave.
    static constexpr double kChromeHeight = 50 + 44 + 20;
    static constexpr int64_t kStopFlushMillis = 1000;

private:
    Page MakePage(const ZavItemPtr& item, bool subPage);
    Page MakeWebPage(const ZavItemPtr& item, const std::string& url, int pageType);
    Page SharedZxgPage(const ZavItemPtr& item, bool* created);
    std::shared_ptr<ui::ViewController> Make(ScreenRequest request);
    void HandRouter(const Page& page);
    void Push(const char* screen, ScreenRequest request);
    void StyleSegments();
    // Sizes the segments from their fitted size for the screen in force.
    void PlaceSegments();
    // The skin's table background.
    void ApplyBackground();
    void SetFrameTitle();
    void SetSegmentedTitle(const std::string& title);
    void Relay(const Page& page, bool appeared, bool animated);
    void FlushPage(const Page& page);
    void SchemePage(const Page& page);
    void LanguagePage(const Page& page);
    // The selected child, when the index lies within the children.
    ZavItemPtr SelectedChild() const;
    std::shared_ptr<ZavVCProtocol> Self();

    Options m_options;
    ZavItemPtr m_ZavItemInfo;
    std::unique_ptr<MessageRouter> m_router;
    std::shared_ptr<ui::ActivityIndicator> m_indicator;
    std::shared_ptr<ui::Button> m_btnFlush;
    std::shared_ptr<ui::SegmentedControl> m_segmentedControl;
    ui::Size m_segmentsFitted;     // the segments' size fitted to their titles
    ui::Size m_segmentsPlacedFor;  // the screen they were last sized for
    std::shared_ptr<ui::ScrollView> m_ScrollView;
    std::vector<Page> m_vcarr;
    Page m_single;
    // A Find or layout page, single or sub-page: both take the single
    // pages' relays.
    Page m_singlefindvc;
    Page m_singlelayoutvc;
    // Dims the whole screen behind the trade pop-ups the frame presents.
    ui::PopupMask m_mask{kMaskTag};
    // The selection without a segmented control (a single child).
    int m_selected = 0;
};

}  // namespace shell
