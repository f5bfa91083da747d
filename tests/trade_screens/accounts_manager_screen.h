// The multi-account manager opened as the router opens it: made by its key
// in the screen registry and pushed on a navigation stack (so the bar shows
// its buttons) that is the driver's root.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "ui/test_driver.h"
#include "vovururo_account_set_controller.h"

inline std::shared_ptr<trade::VovUruroAccountSetController> OpenAccountsManager(
    shell::ScreenRegistry& screens, ui::TestDriver& driver) {
    shell::ScreenRequest request;
    request.key = "VovUruroAccountSetController";
    auto screen =
        std::dynamic_pointer_cast<trade::VovUruroAccountSetController>(screens.Make(request));
    EXPECT_TRUE(screen);
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(driver, nav);
    driver.RunTurn();
    nav->pushViewController(screen, false);
    driver.RunTurn();
    return screen;
}
