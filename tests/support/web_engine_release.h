// Included by one test file of each executable that shows web pages: after
// the last test the web engine's shared profile goes while the application
// still lives (its pages went with their tests), so the process never ends
// with the engine's profile torn down by exit. A web view that outlives its
// test fails the run here.
#pragma once

#include <gtest/gtest.h>

#include "ui/web/web_view.h"

namespace web_engine_release {

class Release : public ::testing::Environment {
public:
    void TearDown() override {
        EXPECT_TRUE(ui::WebView::ReleaseEngine()) << "a web view outlived its test";
    }
};

inline ::testing::Environment* const kRegistered = ::testing::AddGlobalTestEnvironment(new Release);

}  // namespace web_engine_release
