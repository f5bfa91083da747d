// The window: one Qt window showing a root view at a screen class (in
// points) times a scale. Qt's event loop drives the platform's main run loop
// through its file descriptor, so posted calls, timers and the layout and
// display pass run while the window is open. The mouse acts as one finger;
// dragging with Ctrl held moves two fingers mirrored about the screen's
// vertical middle line, at the same height (a pinch). The wheel and the
// touchpad scroll the scroll view under the pointer; moving the pointer
// shows hover. Keys go to a handler, then to the first responder (Tab and
// Shift-Tab move the focus), then to the screens (key_commands.h); no key
// closes the window. The input method composes into the first responder, and fields
// copy and paste through the desktop's clipboard.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/bitmap.h"
#include "ui/root_host.h"

namespace ui {

class Window : public RootHost {
public:
    // kFixed: the screen at the scale given, in a window of that size.
    // kFitsDesktop: the screen class whole at the largest scale up to the
    // one given that the desktop's free area holds; the user may resize
    // the window: its width then picks the nearest screen class, which
    // fills it across, and the screen's height fills it down (see
    // screen_fit.h). Screens laid out on their side turn it to landscape.
    enum class Sizing { kFixed, kFitsDesktop };
    Window(Size screenSize, double scale, const std::string& title, Sizing sizing = Sizing::kFixed);
    ~Window() override;

    void Show();
    void setTitle(const std::string& title);
    std::string title() const;
    // Runs Qt's event loop until the window closes or Quit(); answers 0, or
    // 1 when a time limit (milliseconds, -1 for none) ran out first.
    int Exec(int timeoutMillis = -1);
    void Quit();
    bool IsVisible() const;

    // Answers true when it handled the key (Qt key code, text typed).
    void setKeyHandler(std::function<bool(int key, const std::string& text)> handler);
    void setCloseHandler(std::function<void()> handler);
    // Told once of each change the desktop makes: false when the window is
    // minimised or hidden, true when it is shown or restored again (closing
    // it is neither). The application's background and foreground.
    void setVisibilityHandler(std::function<void(bool shown)> handler);
    // What the desktop's window controls do: minimise the window, hide it,
    // restore it (shown, no longer minimised).
    void Minimise();
    void Hide();
    void Restore();

    // The desktop's free area for a window's contents, in window pixels.
    static Size DesktopArea();
    // The window's size in window pixels, and where the screen's canvas
    // starts in it (a window wider than the canvas shows it centred).
    Size windowSize() const;
    Point canvasOrigin() const;
    // Resizes the window as the user would drag its edge.
    void ResizeWindow(int width, int height);

    // Processes Qt's events until the window is on the screen, at most for
    // the time given; answers whether it is.
    bool WaitUntilExposed(int timeoutMillis);
    // Paints the window now (not on the next turn) and hands it to the
    // display server.
    void RepaintNow();
    // Handles the Qt events waiting now (paints asked for among them),
    // without waiting for more.
    void ProcessPendingEvents();
    // What the window shows now, read back from the display server.
    Bitmap GrabScreen() const;
    // The rectangles of canvas pixels (the screen's own pixels: points
    // times the scale times the screen's pixel ratio) that the last paint
    // drew again; the views' changes alone are painted.
    std::vector<Rect> LastPaintedPixels() const;
    // Delivers a mouse press, move or release at a point of the root as the
    // mouse would, with Ctrl held or not; kHover moves it with no button
    // held, kLeave takes it off the window.
    enum class MouseAction { kPress, kMove, kRelease, kHover, kLeave };
    void SendMouse(MouseAction action, Point p, bool ctrl);
    // Delivers a key press to the window as the keyboard would, with
    // modifiers (an or of KeyModifier).
    void SendKey(int key, const std::string& text, unsigned modifiers = kModifierNone);
    // Turns a mouse wheel over a point of the root: eighths of a degree,
    // 120 a notch, positive away from the user.
    void SendWheel(Point p, int angleX, int angleY);
    // Delivers an input method's event: text being composed (cursor in its
    // characters) and text committed.
    void SendInputMethod(const std::string& composing, int cursor, const std::string& commit);
    // Where the window tells the input method the caret is, in root points.
    Rect InputMethodCursorRectangle() const;
    // Qt key codes the demo and tests use.
    static int KeyEscape();
    static int KeyTab();
    static int KeyLeft();
    static int KeyEnd();

    double pixelScale() const override;

protected:
    void Compose() override;
    void InputStateChanged() override;
    void TurnScreen(bool landscape) override;

private:
    // The window got a new size (window pixels).
    void FitToWindow(int width, int height);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace ui
