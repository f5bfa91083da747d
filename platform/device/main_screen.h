// The device's interface idiom and the main screen's bounds in points, which
// the layout tables choose their sizes by. A setting: a phone of 375 by 667
// points unless set (the screen class the desktop window is laid out for,
// its height the window's).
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
    // The long side of the phone screen class the bounds stand for when
    // they are not that phone's own (a desktop window whose width picked
    // the class and whose height is what the user made it); 0 when the
    // bounds are the screen's own.
    double classLongSide = 0;

    // Phone-class: no answer to the idiom query, or the phone idiom.
    bool IsPhoneClass() const { return idiom != InterfaceIdiom::kPad; }
    // The longer side: the screen class's, when the bounds stand for one.
    double LongSide() const {
        if (classLongSide > 0) return classLongSide;
        return width > height ? width : height;
    }
};

MainScreen GetMainScreen();
void SetMainScreen(const MainScreen& screen);

}  // namespace platform
