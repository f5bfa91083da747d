#include "desktop_screen.h"

#include "device/main_screen.h"
#include "ui/screen_fit.h"

namespace client {

namespace {

void SetFrom(const ui::RootHost& host) {
    const ui::Size upright = host.portraitScreenSize();
    const ui::Size screenClass = ui::NearestScreenClass(upright.width);
    platform::MainScreen screen;
    screen.idiom = platform::InterfaceIdiom::kPhone;
    screen.width = upright.width;
    screen.height = upright.height;
    // The class's own height stands for the screen where the window's
    // height is another.
    if (upright.height != screenClass.height) screen.classLongSide = screenClass.height;
    platform::SetMainScreen(screen);
}

}  // namespace

void FollowMainScreen(ui::RootHost& host) {
    SetFrom(host);
    host.onScreenChanged = [](ui::RootHost& changed) {
        if (!changed.isLandscape()) SetFrom(changed);
    };
}

}  // namespace client
