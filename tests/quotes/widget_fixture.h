// A screen for the input widgets: the test driver at a screen class, with
// the main screen set to the same size (the widgets size themselves from
// it), and a plain root view to put widgets and their hosts on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/main_screen.h"
#include "ui/test_driver.h"
#include "ui/view.h"

class WidgetScreen {
public:
    explicit WidgetScreen(ui::Size screen = ui::kScreen47Inch, double scale = 2,
                          platform::InterfaceIdiom idiom = platform::InterfaceIdiom::kPhone)
        : m_saved(platform::GetMainScreen()), m_driver(screen, scale) {
        platform::SetMainScreen({idiom, screen.width, screen.height});
        m_root = ui::MakeView<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
        m_root->setBackgroundColor(ui::Color::White());
        m_driver.setRootView(m_root);
        m_driver.RunTurn();
    }
    ~WidgetScreen() { platform::SetMainScreen(m_saved); }

    ui::TestDriver& driver() { return m_driver; }
    ui::View& root() { return *m_root; }

private:
    platform::MainScreen m_saved;
    ui::TestDriver m_driver;
    std::shared_ptr<ui::View> m_root;
};

// Rectangles compared to a hundredth of a point.
inline void ExpectRect(const ui::Rect& actual, const ui::Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x(), expected.x(), 0.01) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 0.01) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 0.01) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 0.01) << what;
}
