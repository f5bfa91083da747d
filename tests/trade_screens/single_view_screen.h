// A headless screen for the one-view order form's tests: the test driver, a
// root screen to put the form on, and the alerts the form shows.
#pragma once

#include <memory>
#include <string>

#include "ui/alert_view.h"
#include "ui/test_driver.h"
#include "ui/view_controller.h"

namespace single_view_test {

struct Screen {
    void Open() { ui::ViewController::SetRootViewController(driver, root); }
    // Takes down an alert left showing, so that the next test starts with none.
    void Close() {
        if (ui::AlertView* alert = ui::AlertView::Showing())
            alert->dismissWithClickedButtonIndex(0, false);
        ui::ViewController::ClearRootViewController(driver);
        driver.RunTurn();
    }
    // The alert on the screen: "title|message"; "" when none shows.
    static std::string Alert() {
        ui::AlertView* alert = ui::AlertView::Showing();
        return alert ? alert->title() + "|" + alert->message() : std::string();
    }
    // Taps a button of the alert on the screen once it faded in, and lets it
    // fade out.
    bool Answer(int index) {
        ui::AlertView* alert = ui::AlertView::Showing();
        if (alert == nullptr) return false;
        driver.AdvanceClock(500);
        driver.Tap(*alert->buttonAtIndex(index));
        driver.RunTurn();
        driver.AdvanceClock(1000);
        driver.RunTurn();
        return true;
    }

    ui::TestDriver driver{ui::kScreen47Inch, 2};
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
};

}  // namespace single_view_test
