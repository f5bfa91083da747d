// Shows a screen as a pushed one: a plain root screen in a new navigation
// controller that becomes the window's root, then the screen pushed on it.
#pragma once

#include <memory>

#include "ui/navigation_controller.h"
#include "ui/test_driver.h"
#include "ui/view_controller.h"

inline std::shared_ptr<ui::NavigationController> ShowPushed(
    ui::TestDriver& driver, const std::shared_ptr<ui::ViewController>& screen) {
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(driver, nav);
    driver.RunTurn();
    nav->pushViewController(screen, false);
    driver.RunTurn();
    return nav;
}
