// The device's interface idiom and the main screen's bounds in points, which
// the layout tables choose their sizes by. A setting: a phone of 375 by 667
// points unless set (the screen class the desktop window is laid out for).
#pragma once

namespace platform {

enum class InterfaceIdiom {
    kUnanswered,  // the device does not answer the idiom query
    kPhone,
    kPad,
};

struct MainScreen {
    InterfaceIdiom idiom = InterfaceIdiom::kPhone;
    double width = 375;
    double height = 667;

    // Phone-class: no answer to the idiom query, or the phone idiom.
    bool IsPhoneClass() const { return idiom != InterfaceIdiom::kPad; }
    // The longer side.
    double LongSide() const { return width > height ? width : height; }
};

MainScreen GetMainScreen();
void SetMainScreen(const MainScreen& screen);

}  // namespace platform
