// Steps of the tour's roads that use the desk's keys, wheel and window: the
// page's K-line zoomed by the wheel, its cross-hair moved by the arrows,
// the page keys that page between securities, a key pressed on its own,
// the order form's keypad closed by Escape, the alert settings left by
// Escape (once their answers came), and the window made small.
#pragma once

#include <string>

#include "client_tour_walker.h"
#include "ui/input_event.h"

namespace client::tour {

// A wheel step over the page's K-line, away from the user and back: the
// chart shows fewer bars, then as many as before.
Step PageKLineWheel();

// Left shows the cross-hair of the page's K-line on a bar, Right moves it to
// the next one.
Step PageKLineArrows();

// PageDown and PageUp on the stock page: the page stays on the security it
// was opened on (the list it came from handed it that one alone).
Step PageKeysStay();

// One key of the physical keyboard, named for the log ("Escape").
Step Key(ui::KeyCode code, const std::string& name);

// Escape on the order form with its quantity keypad open: the keypad goes,
// the form stays with the quantity typed.
Step EscapeClosesTheKeypad(const std::string& quantity);

// Waits for the answers of the alert settings' queries: each puts the
// stored state back into the rows, so a value typed before it came is gone.
Step AlertSettingsAnswered();

// Leaves the alert settings by Escape, the back button's key: the screen
// goes once the save is taken; a save that fails says so in an alert and
// the screen stays (Escape closes the alert), until the user leaves it
// unsaved from the alert.
Step LeaveAlertSettings();

// The window resized to width × height pixels (headless: the screen the
// window would show then, or the screen it opened with for 0 × 0).
Step ResizeWindow(int width, int height);

// No part of the account drawer shows or takes a click on the screen (its
// right edge stays out of a narrow window).
Step DrawerOutOfSight();

// The open account drawer lies inside the screen, and each of its views
// that shows (rows, arrows, the lock switch, the footer's buttons) lies
// whole inside it: laid out for the screen's size now.
Step DrawerFitsItsRows();

}  // namespace client::tour
