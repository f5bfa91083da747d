// The self-selected list as pages of the frame.
//
// EZavZXGController, the list page the frames and tab pages share: the
// four-column list with the index strip, following the list manager's
// changes; its requests (a row or strip tap, the empty list's notice, the
// sync bar) go to the page router that holds it.
//
// ZavZXGController, the editing page the self-selected list's edit button
// pushes: the list's own copy, not following the manager, that opens on
// the edit grid; its back button leaves the grid, which stores the edited
// list, before the page goes. Opened with "edit" false it stays a plain
// list page with a router of its own (a row opens the stock page, the
// empty list's notice the search).
#pragma once

#include <functional>
#include <memory>

#include "screen_registry.h"
#include "self_selected_screen.h"
#include "zav_vc_protocol.h"

namespace quotes {

inline constexpr char kSelfSelectedListKey[] = "EZavZXGController";
inline constexpr char kSelfSelectedKey[] = "ZavZXGController";

class ZavZXGListPage : public EZavZXGController, public shell::TabSubPage {
public:
    explicit ZavZXGListPage(core::ZAVCoreSDKDelegate& locator);
    ~ZavZXGListPage() override;

    // The page router, held weakly.
    void setVcdelegate(std::weak_ptr<shell::ZavVCProtocol> router) override;
    void flush() override { EZavZXGController::flush(); }
    void UpdateScheme() override { EZavZXGController::UpdateScheme(); }
    void SetSyncTime(const std::string& text) override { EZavZXGController::SetSyncTime(text); }
    void setHidesBottomBarWhenPushed(bool hides) override {
        ui::ViewController::setHidesBottomBarWhenPushed(hides);
    }

private:
    std::weak_ptr<shell::ZavVCProtocol> m_router;
};

class ZavZXGPage : public EZavZXGController {
public:
    ZavZXGPage(core::ZAVCoreSDKDelegate& locator, const shell::ScreenRegistry& screens,
               std::function<void(std::shared_ptr<ui::ViewController>)> present, bool editPage);
    ~ZavZXGPage() override;
    void viewDidLoad() override;
    void OnPushVC(const platform::Dictionary& message);
    // Leaves the edit grid (storing the edited list) and pops the page.
    void buttonBack();

private:
    core::ZAVCoreSDKDelegate& m_locator;
    const shell::ScreenRegistry& m_screens;
    std::function<void(std::shared_ptr<ui::ViewController>)> m_present;
    bool m_editPage;
};

// Route parameters of the list page: "hideXGButton", "hideZSView",
// "show4Col", "showSyncView", "rect" (x, y, width, height) and "syncTime".
// Of the editing page: "title" and "edit" (false: a plain list page).
void RegisterSelfSelectedScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                std::function<void(std::shared_ptr<ui::ViewController>)> present);

}  // namespace quotes
