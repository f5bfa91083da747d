// The pages of the ranking list and the combined quote page on a
// navigation stack: each takes the service locator, fills its navigation
// bar (title, back button, search button) and is its own page router,
// opening the stock page for "GGVIEW" and, for the ranking list, a further
// ranking list for "MULTIHQVIEW". They are registered in the client's table
// of screens under their class-name keys.
#pragma once

#include <functional>
#include <memory>

#include "combined_quote_page.h"
#include "ranking_list_screen.h"
#include "screen_registry.h"

namespace quotes {

inline constexpr char kRankingListKey[] = "ZavEMGridController";
inline constexpr char kCombinedPageKey[] = "ZavEMCombHQController";

using PagePresenter = std::function<void(std::shared_ptr<ui::ViewController>)>;

class ZavEMGridController : public EZavGridController {
public:
    ZavEMGridController(core::ZAVCoreSDKDelegate& locator, const shell::ScreenRegistry& screens,
                        PagePresenter present);
    ~ZavEMGridController() override;
    void viewDidLoad() override;
    void OnPushVC(const platform::Dictionary& message);

private:
    core::ZAVCoreSDKDelegate& m_appDelegate;
    const shell::ScreenRegistry& m_screens;
    PagePresenter m_present;
};

class ZavEMCombHQController : public EZavCombHQController {
public:
    ZavEMCombHQController(core::ZAVCoreSDKDelegate& locator, const shell::ScreenRegistry& screens,
                          PagePresenter present);
    ~ZavEMCombHQController() override;
    void viewDidLoad() override;
    void OnPushVC(const platform::Dictionary& message);

private:
    core::ZAVCoreSDKDelegate& m_appDelegate;
    const shell::ScreenRegistry& m_screens;
    PagePresenter m_present;
};

// Registers both pages and the index strip's page. Route parameters: the ranking list takes
// "title", "domain", "colSetId", "target", "sortColumn", "sortOn", "sortType" (and "subcode",
// "pageSize"); the combined page "securities", "title", "colSetId", "sortType".
void RegisterQuoteListScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                              PagePresenter present);

}  // namespace quotes
