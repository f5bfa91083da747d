// The self-selected list as a page on a navigation stack: the four-column
// list with the index strip, swipe-to-delete rows and an edit button that
// switches the edit grid on and off. It is its own page router: a row or
// strip tap opens the stock page, the empty list's notice the search.
#pragma once

#include <functional>
#include <memory>

#include "screen_registry.h"
#include "self_selected_screen.h"

namespace quotes {

inline constexpr char kSelfSelectedKey[] = "ZavZXGController";

class ZavZXGPage : public EZavZXGController {
public:
    ZavZXGPage(core::ZAVCoreSDKDelegate& locator, const shell::ScreenRegistry& screens,
               std::function<void(std::shared_ptr<ui::ViewController>)> present);
    ~ZavZXGPage() override;
    void viewDidLoad() override;
    void OnPushVC(const platform::Dictionary& message);

private:
    const shell::ScreenRegistry& m_screens;
    std::function<void(std::shared_ptr<ui::ViewController>)> m_present;
};

// Route parameters: "title", "edit" (true opens in edit mode).
void RegisterSelfSelectedScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                std::function<void(std::shared_ptr<ui::ViewController>)> present);

}  // namespace quotes
