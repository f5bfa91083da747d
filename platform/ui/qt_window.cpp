// The Qt window: a widget that paints the root host's tree and turns mouse
// and key events into touches and key calls, the wheel and the touchpad
// into scrolls, the pointer's moves into hover, and the input method's
// events and questions into the first responder's.
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QResizeEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "clock/clock.h"
#include "runloop/run_loop.h"
#include "ui/animation.h"
#include "ui/clipboard.h"
#include "ui/qt_input.h"
#include "ui/qt_painter_context.h"
#include "ui/qt_window_visibility.h"
#include "ui/screen_fit.h"
#include "ui/text_field.h"
#include "ui/window.h"

namespace ui {

namespace {

constexpr int kMouseFinger = 1;
constexpr int kMirrorFinger = 2;
// One notch of a wheel (120 eighths of a degree) scrolls this many points.
constexpr double kPointsPerWheelNotch = 40;

unsigned ModifiersOf(Qt::KeyboardModifiers m) {
    unsigned out = kModifierNone;
    if (m & Qt::ShiftModifier) out |= kModifierShift;
    if (m & Qt::ControlModifier) out |= kModifierControl;
    if (m & Qt::AltModifier) out |= kModifierAlt;
    if (m & Qt::MetaModifier) out |= kModifierMeta;
    return out;
}

KeyEvent KeyEventOf(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    KeyEvent out;
    out.modifiers = ModifiersOf(modifiers);
    switch (key) {
        case Qt::Key_Tab:
            out.code = KeyCode::kTab;
            return out;
        case Qt::Key_Backtab:
            out.code = KeyCode::kBacktab;
            return out;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            out.code = KeyCode::kReturn;
            return out;
        case Qt::Key_Escape:
            out.code = KeyCode::kEscape;
            return out;
        case Qt::Key_Backspace:
            out.code = KeyCode::kBackspace;
            return out;
        case Qt::Key_Delete:
            out.code = KeyCode::kDelete;
            return out;
        case Qt::Key_Left:
            out.code = KeyCode::kLeft;
            return out;
        case Qt::Key_Right:
            out.code = KeyCode::kRight;
            return out;
        case Qt::Key_Up:
            out.code = KeyCode::kUp;
            return out;
        case Qt::Key_Down:
            out.code = KeyCode::kDown;
            return out;
        case Qt::Key_Home:
            out.code = KeyCode::kHome;
            return out;
        case Qt::Key_End:
            out.code = KeyCode::kEnd;
            return out;
        case Qt::Key_PageUp:
            out.code = KeyCode::kPageUp;
            return out;
        case Qt::Key_PageDown:
            out.code = KeyCode::kPageDown;
            return out;
        default:
            break;
    }
    // Ctrl with a letter is a shortcut: the letter, whatever it typed.
    if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        out.code = KeyCode::kCharacter;
        out.text = std::string(1, char('a' + (key - Qt::Key_A)));
        return out;
    }
    if (!text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F) {
        out.code = KeyCode::kCharacter;
        out.text = text.toStdString();
    }
    return out;
}

// Animation frames at the screen's refresh: ticks fall at fixed times, a
// whole number of refresh intervals after the first, on the main run loop
// and the clock seam, however long painting takes; a tick that painting
// overran is skipped, not queued behind it.
class FramePacer {
public:
    explicit FramePacer(std::function<void()> tick) : m_tick(std::move(tick)) {}
    ~FramePacer() { platform::RunLoop::Main().CancelDelayed(this); }
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    void Start(double intervalMillis) {
        if (m_running) return;
        m_running = true;
        m_interval = intervalMillis > 1 ? intervalMillis : 1000.0 / 60;
        m_origin = clib::ClockMonotonicMillis();
        ScheduleNext();
    }
    void Stop() {
        m_running = false;
        platform::RunLoop::Main().CancelDelayed(this);
    }

private:
    void ScheduleNext() {
        const int64_t now = clib::ClockMonotonicMillis();
        const double next =
            double(m_origin) + (std::floor(double(now - m_origin) / m_interval) + 1) * m_interval;
        platform::RunLoop::Main().PostDelayed(
            std::max<int64_t>(1, int64_t(std::ceil(next - double(now)))),
            [this] {
                m_tick();
                if (m_running) ScheduleNext();
            },
            this);
    }

    std::function<void()> m_tick;
    bool m_running = false;
    double m_interval = 1000.0 / 60;
    int64_t m_origin = 0;
};

class ScreenWidget : public QWidget {
public:
    ScreenWidget(Window& window, Size size, double scale, bool resizable)
        : m_window(window), m_scale(scale) {
        const QSize pixels(int(std::lround(size.width * scale)),
                           int(std::lround(size.height * scale)));
        if (resizable) {
            setMinimumSize(int(std::ceil(kScreen4Inch.width * kMinimumCanvasScale)),
                           int(std::ceil(kMinimumCanvasHeight * kMinimumCanvasScale)));
            resize(pixels);
        } else {
            setFixedSize(pixels);
        }
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
        // Moves without a button held show hover.
        setMouseTracking(true);
    }

    std::function<bool(int, const std::string&)> keyHandler;
    std::function<void()> closeHandler;
    // Told the widget's new size (window pixels) when it was resized.
    std::function<void(QSize)> resized;

    // Where the canvas shows: window pixels per point and its top left
    // corner (the rest of the window stays black).
    Point origin() const { return m_origin; }
    void SetShape(double scale, Point origin) {
        if (scale == m_scale && origin.x == m_origin.x && origin.y == m_origin.y) return;
        m_scale = scale;
        m_origin = origin;
        update();
    }
    QEventLoop* loop = nullptr;
    // The canvas pixels the last paint drew again.
    std::vector<Rect> lastPainted;

    // The part of the window (its own pixels) showing a part of the screen
    // (points).
    QRegion AreaOf(const Region& region) const {
        if (region.IsAll()) return QRegion(rect());
        const double ratio = devicePixelRatioF();
        QRegion area;
        for (const Rect& px : PixelRects(region, m_scale * ratio)) area += ToLogical(px, ratio);
        return area.translated(Offset());
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        // The tree is drawn into a 72-dpi canvas first, so that the window
        // shows exactly what the headless rendering gives, with one canvas
        // pixel for each of the screen's own pixels (two a window pixel on
        // a screen scaled by 2): nothing is stretched on the way. The
        // canvas is kept: only the part of the screen the views changed is
        // painted again, and only what Qt asks for is copied to the window.
        const double ratio = devicePixelRatioF();
        const Size points = m_window.screenSize();
        const int w = int(std::lround(points.width * m_scale * ratio)),
                  h = int(std::lround(points.height * m_scale * ratio));
        const bool fresh = m_canvas.width() != w || m_canvas.height() != h;
        if (fresh) m_canvas = MakeCanvas(w, h);
        // While views animate they are drawn where they are at this
        // moment, which no mark follows: the whole screen is painted once
        // for each moment of the clock (a second paint at the same moment
        // shows the same), and once more after the last animation ends.
        const bool animating = animation::AnyRunning();
        const int64_t now = clib::ClockMonotonicMillis();
        bool full = fresh;
        if ((animating || m_animated) && now != m_fullAt) full = true;
        const QRegion shown = e->region();
        QPainter painter(this);
        // Beside the canvas (a window of another shape than the screen):
        // black.
        const QPoint at = Offset();
        const QRect canvasArea(at, QSize(int(std::ceil(w / ratio)), int(std::ceil(h / ratio))));
        for (const QRect& r : shown - canvasArea) painter.fillRect(r, Qt::black);
        auto showCanvas = [&] {
            for (const QRect& asked : shown) {
                const QRect r = asked & canvasArea;
                if (r.isEmpty()) continue;
                painter.drawImage(QRectF(r), m_canvas,
                                  QRectF((r.x() - at.x()) * ratio, (r.y() - at.y()) * ratio,
                                         r.width() * ratio, r.height() * ratio));
            }
        };
        if (full && !fresh && shown != QRegion(rect())) {
            // Qt asked for a part: it shows what the canvas has, and the
            // whole window is painted next, all shown at once.
            showCanvas();
            update();
            return;
        }
        if (full) {
            m_fullAt = now;
            m_animated = animating;
        }
        lastPainted = PaintChanges(m_window, m_canvas, m_scale * ratio, Qt::black, full);
        showCanvas();
        // Painted beyond what Qt asked for (it may merge or cut updates):
        // the rest is shown on the next paint, straight from the canvas.
        QRegion rest;
        for (const Rect& px : lastPainted) rest += ToLogical(px, ratio).translated(at);
        rest -= shown;
        if (!rest.isEmpty()) update(rest);
        if (animation::AnyRunning()) {
            QScreen* s = screen();
            m_pacer.Start(s && s->refreshRate() > 0 ? 1000.0 / s->refreshRate() : 0);
        }
    }

    Point ToPoints(const QPointF& p) const {
        return {(p.x() - m_origin.x) / m_scale, (p.y() - m_origin.y) / m_scale};
    }
    QPoint Offset() const { return QPoint(int(m_origin.x), int(m_origin.y)); }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (resized) resized(e->size());
    }
    // Canvas pixels to the window's own, rounded outward.
    static QRect ToLogical(const Rect& px, double ratio) {
        const int x0 = int(std::floor(px.MinX() / ratio)), y0 = int(std::floor(px.MinY() / ratio));
        const int x1 = int(std::ceil(px.MaxX() / ratio)), y1 = int(std::ceil(px.MaxY() / ratio));
        return QRect(x0, y0, x1 - x0, y1 - y0);
    }
    // The second finger of a pinch: the first one mirrored about the
    // window's vertical middle line, at the same height.
    Point Mirror(Point p) const { return {m_window.screenSize().width - p.x, p.y}; }

    void mousePressEvent(QMouseEvent* e) override {
        Point p = ToPoints(e->position());
        m_pinch = e->modifiers() & Qt::ControlModifier;
        if (m_pinch)
            m_window.TouchesDown({{kMouseFinger, p}, {kMirrorFinger, Mirror(p)}});
        else
            m_window.TouchDown(kMouseFinger, p);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Point p = ToPoints(e->position());
        if (!(e->buttons() & Qt::LeftButton)) {
            m_window.PointerMoved(p);
            return;
        }
        if (m_pinch)
            m_window.TouchesMove({{kMouseFinger, p}, {kMirrorFinger, Mirror(p)}});
        else
            m_window.TouchMove(kMouseFinger, p);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Point p = ToPoints(e->position());
        if (m_pinch)
            m_window.TouchesUp({{kMouseFinger, p}, {kMirrorFinger, Mirror(p)}});
        else
            m_window.TouchUp(kMouseFinger, p);
        m_pinch = false;
    }
    void leaveEvent(QEvent*) override { m_window.PointerLeft(); }
    // Wheels turn in notches (angle deltas); touchpads move by pixels, in
    // strokes with a beginning and an end where the system reports them.
    void wheelEvent(QWheelEvent* e) override {
        const Point p = ToPoints(e->position());
        const QPointF pixels = e->pixelDelta();
        const QPoint angle = e->angleDelta();
        // Content moves against the wheel: a turn away scrolls up.
        Point delta = !pixels.isNull() ? Point{-pixels.x() / m_scale, -pixels.y() / m_scale}
                                       : Point{-angle.x() / 120.0 * kPointsPerWheelNotch,
                                               -angle.y() / 120.0 * kPointsPerWheelNotch};
        switch (e->phase()) {
            case Qt::NoScrollPhase:
                m_window.Wheel(p, delta, WheelPhase::kStep);
                break;
            case Qt::ScrollBegin:
                m_window.Wheel(p, {}, WheelPhase::kBegan);
                if (delta.x != 0 || delta.y != 0) m_window.Wheel(p, delta, WheelPhase::kMoved);
                break;
            case Qt::ScrollUpdate:
            case Qt::ScrollMomentum:
                m_window.Wheel(p, delta, WheelPhase::kMoved);
                break;
            case Qt::ScrollEnd:
                m_window.Wheel(p, {}, WheelPhase::kEnded);
                break;
        }
        e->accept();
    }
    // Tab and Shift-Tab move the focus among the tree's views, not Qt's.
    bool focusNextPrevChild(bool) override { return false; }
    void keyPressEvent(QKeyEvent* e) override {
        if (keyHandler && keyHandler(e->key(), e->text().toStdString())) return;
        // Keys go to the first responder (a field being edited, a web page),
        // then to the screens. No key closes the window: Escape is a
        // screen's back or a pop-up's close, and closing is the window's.
        m_window.KeyDown(KeyEventOf(e->key(), e->modifiers(), e->text()));
    }
    // Input methods (Chinese among them) show the text being composed in
    // the field being edited and then commit it there.
    void inputMethodEvent(QInputMethodEvent* e) override {
        const QString preedit = e->preeditString();
        int cursor = int(preedit.toUcs4().size());
        for (const QInputMethodEvent::Attribute& a : e->attributes())
            if (a.type == QInputMethodEvent::Cursor)
                cursor = int(preedit.left(a.start).toUcs4().size());
        m_window.InputMethodEvent(preedit.toStdString(), cursor, e->commitString().toStdString());
        e->accept();
    }
    // The input method asks where the caret is to put its candidate window
    // beside it.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        switch (query) {
            case Qt::ImEnabled:
                return m_window.AcceptsInputMethod();
            case Qt::ImCursorRectangle: {
                const Rect r = m_window.InputMethodCaretRect();
                return QRectF(m_origin.x + r.x() * m_scale, m_origin.y + r.y() * m_scale,
                              r.width() * m_scale, r.height() * m_scale)
                    .toAlignedRect();
            }
            default:
                return QWidget::inputMethodQuery(query);
        }
    }
    void closeEvent(QCloseEvent* e) override {
        if (closeHandler) closeHandler();
        if (loop) loop->quit();
        e->accept();
    }

private:
    Window& m_window;
    double m_scale;
    Point m_origin;
    bool m_pinch = false;
    QImage m_canvas;
    bool m_animated = false;
    int64_t m_fullAt = -1;  // the clock's time of the last whole paint
    // While views animate, a frame on every refresh, painted at the tick
    // rather than whenever Qt gets round to an update; the one after the
    // last animation ends shows where they came to rest.
    FramePacer m_pacer{[this] {
        repaint();
        if (!animation::AnyRunning()) m_pacer.Stop();
    }};
};

}  // namespace

struct Window::Impl {
    // Fields copy to and paste from the desktop's clipboard while the
    // window is open.
    std::unique_ptr<Clipboard> clipboard = MakeSystemClipboard();
    ScopedClipboard clipboardInUse{*clipboard};
    std::unique_ptr<ScreenWidget> widget;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QObject> visibility;
    // A window that fits the desktop: the scale it opened at (its width
    // read at that scale picks the screen class) and its upright size
    // while it stands in landscape.
    bool fitsDesktop = false;
    double classScale = 1;
    QSize uprightPixels;
};

namespace {

// Where the canvas starts in the widget, in window pixels.
QPointF CanvasOffset(const ScreenWidget& widget) {
    return QPointF(widget.origin().x, widget.origin().y);
}

}  // namespace

Window::Window(Size screenSize, double scale, const std::string& title, Sizing sizing)
    : RootHost(screenSize, scale), m_impl(std::make_unique<Impl>()) {
    EnsureQtApplication(false);
    animation::SetInterpolates(true);
    m_impl->fitsDesktop = sizing == Sizing::kFitsDesktop;
    if (m_impl->fitsDesktop) {
        // The screen class whole, as large as the desktop has room for.
        scale = FitScale(screenSize, DesktopArea(), scale);
        m_impl->classScale = scale;
        SetScreen(screenSize, scale);
        setTakesLandscapeShape(true);
    }
    m_impl->widget = std::make_unique<ScreenWidget>(*this, screenSize, scale, m_impl->fitsDesktop);
    m_impl->widget->setWindowTitle(QString::fromStdString(title));
    if (m_impl->fitsDesktop)
        m_impl->widget->resized = [this](QSize pixels) {
            FitToWindow(pixels.width(), pixels.height());
        };
    // Qt's loop drives the main run loop: its descriptor turns readable when
    // a call is posted or something falls due.
    platform::RunLoop& loop = platform::RunLoop::Main();
    m_impl->notifier =
        std::make_unique<QSocketNotifier>(loop.FileDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_impl->notifier.get(), &QSocketNotifier::activated,
                     [&loop] { loop.RunDue(); });
}

Window::~Window() {
    m_impl->visibility.reset();
    m_impl->notifier.reset();
    m_impl->widget.reset();
    animation::SetInterpolates(false);
}

void Window::Show() {
    m_impl->widget->show();
    m_impl->widget->raise();
    m_impl->widget->activateWindow();
}

int Window::Exec(int timeoutMillis) {
    QEventLoop loop;
    bool timedOut = false;
    QTimer limit;
    if (timeoutMillis >= 0) {
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&] {
            timedOut = true;
            loop.quit();
        });
        limit.start(timeoutMillis);
    }
    m_impl->widget->loop = &loop;
    if (m_impl->widget->isVisible()) loop.exec();
    m_impl->widget->loop = nullptr;
    return timedOut ? 1 : 0;
}

void Window::Quit() { m_impl->widget->close(); }

Size Window::DesktopArea() {
    // The screen's available area less room for the window's frame and
    // title bar.
    constexpr int kFrameWidth = 16, kFrameHeight = 48;
    EnsureQtApplication(false);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {kScreen47Inch.width * 2, kScreen47Inch.height * 2};
    const QRect area = screen->availableGeometry();
    return {double(std::max(1, area.width() - kFrameWidth)),
            double(std::max(1, area.height() - kFrameHeight))};
}

Size Window::windowSize() const {
    return {double(m_impl->widget->width()), double(m_impl->widget->height())};
}

Point Window::canvasOrigin() const { return m_impl->widget->origin(); }

void Window::ResizeWindow(int width, int height) {
    m_impl->widget->resize(width, height);
    QCoreApplication::processEvents();
}

void Window::FitToWindow(int width, int height) {
    const Size size{double(width), double(height)};
    const CanvasShape shape = isLandscape()
                                  ? LandscapeCanvas(size, NearestScreenClass(screenSize().height))
                                  : PortraitCanvas(size, m_impl->classScale);
    m_impl->widget->SetShape(shape.scale, {std::floor(shape.origin.x), std::floor(shape.origin.y)});
    SetOrientation(isLandscape(), shape.points, shape.scale);
}

void Window::TurnScreen(bool landscape) {
    ScreenWidget& widget = *m_impl->widget;
    if (!m_impl->fitsDesktop) {
        RootHost::TurnScreen(landscape);
        const Size size = screenSize();
        widget.setFixedSize(int(std::lround(size.width * scale())),
                            int(std::lround(size.height * scale())));
        return;
    }
    QSize pixels;
    if (landscape) {
        // The upright canvas on its side, as large as the desktop has room
        // for; the upright window comes back as it was.
        m_impl->uprightPixels = widget.size();
        const Size turned{screenSize().height, screenSize().width};
        const double fit = FitScale(turned, DesktopArea(), scale());
        pixels = QSize(int(std::lround(turned.width * fit)), int(std::lround(turned.height * fit)));
    } else {
        pixels = m_impl->uprightPixels.isValid() ? m_impl->uprightPixels : widget.size();
    }
    const Size size{double(pixels.width()), double(pixels.height())};
    const CanvasShape shape = landscape
                                  ? LandscapeCanvas(size, NearestScreenClass(screenSize().width))
                                  : PortraitCanvas(size, m_impl->classScale);
    widget.SetShape(shape.scale, {std::floor(shape.origin.x), std::floor(shape.origin.y)});
    SetOrientation(landscape, shape.points, shape.scale);
    // The window follows; its resize then finds the canvas already in
    // place.
    widget.resize(pixels);
}

double Window::pixelScale() const {
    return scale() * (m_impl->widget ? m_impl->widget->devicePixelRatioF() : 1.0);
}

void Window::setTitle(const std::string& title) {
    m_impl->widget->setWindowTitle(QString::fromStdString(title));
}

std::string Window::title() const { return m_impl->widget->windowTitle().toStdString(); }

bool Window::IsVisible() const { return m_impl->widget->isVisible(); }

void Window::setKeyHandler(std::function<bool(int, const std::string&)> handler) {
    m_impl->widget->keyHandler = std::move(handler);
}

void Window::setCloseHandler(std::function<void()> handler) {
    m_impl->widget->closeHandler = std::move(handler);
}

void Window::setVisibilityHandler(std::function<void(bool shown)> handler) {
    m_impl->visibility.reset();
    if (handler) m_impl->visibility = WatchWindowVisibility(*m_impl->widget, std::move(handler));
}

void Window::Minimise() {
    QWidget& w = *m_impl->widget;
    w.setWindowState(w.windowState() | Qt::WindowMinimized);
}

void Window::Hide() { m_impl->widget->hide(); }

void Window::Restore() {
    QWidget& w = *m_impl->widget;
    w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    w.show();
}

void Window::Compose() {
    QRegion area = m_impl->widget->AreaOf(dirtyRegion());
    if (!area.isEmpty()) m_impl->widget->update(area);
}

std::vector<Rect> Window::LastPaintedPixels() const { return m_impl->widget->lastPainted; }

Bitmap Window::GrabScreen() const {
    ScreenWidget* w = m_impl->widget.get();
    auto pixels = std::make_unique<Bitmap::Pixels>();
    QScreen* screen = w->screen();
    if (screen) pixels->image = screen->grabWindow(w->winId()).toImage();
    if (pixels->image.isNull()) pixels->image = w->grab().toImage();
    // The canvas alone, without the black beside it.
    if (!pixels->image.isNull() && w->width() > 0) {
        const double ratio = double(pixels->image.width()) / w->width();
        const Point at = w->origin();
        pixels->image =
            pixels->image.copy(int(std::lround(at.x * ratio)), int(std::lround(at.y * ratio)),
                               int(std::lround(screenSize().width * scale() * ratio)),
                               int(std::lround(screenSize().height * scale() * ratio)));
    }
    // The display server hands over the screen's own pixels: as many a
    // point as the window's scale times the screen's pixel ratio.
    const double pixelsPerPoint =
        pixels->image.isNull() ? scale() : pixels->image.width() / screenSize().width;
    return Bitmap(std::move(pixels), pixelsPerPoint);
}

bool Window::WaitUntilExposed(int timeoutMillis) {
    QElapsedTimer timer;
    timer.start();
    auto exposed = [&] {
        QWindow* handle = m_impl->widget->windowHandle();
        return handle && handle->isExposed();
    };
    while (!exposed() && timer.elapsed() < timeoutMillis)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return exposed();
}

void Window::RepaintNow() {
    RunPass();
    // The part that changed, painted and handed over once; the whole
    // window when nothing is marked (a caller wants it shown now).
    QRegion area = m_impl->widget->AreaOf(dirtyRegion());
    if (area.isEmpty())
        m_impl->widget->repaint();
    else
        m_impl->widget->repaint(area);
    QCoreApplication::processEvents();
}

void Window::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void Window::SendMouse(MouseAction action, Point p, bool ctrl) {
    QWidget* w = m_impl->widget.get();
    QPointF local(p.x * scale(), p.y * scale());
    local += CanvasOffset(*m_impl->widget);
    if (action == MouseAction::kLeave) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
        return;
    }
    if (action == MouseAction::kHover) {
        QMouseEvent hover(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &hover);
        return;
    }
    QEvent::Type type = action == MouseAction::kPress  ? QEvent::MouseButtonPress
                        : action == MouseAction::kMove ? QEvent::MouseMove
                                                       : QEvent::MouseButtonRelease;
    Qt::MouseButtons held = action == MouseAction::kRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, w->mapToGlobal(local), Qt::LeftButton, held,
                      ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

void Window::SendKey(int key, const std::string& text, unsigned modifiers) {
    const Qt::KeyboardModifiers held = QtModifiersOf(modifiers);
    QKeyEvent press(QEvent::KeyPress, key, held, QString::fromStdString(text));
    QCoreApplication::sendEvent(m_impl->widget.get(), &press);
    QCoreApplication::processEvents();
}

void Window::SendWheel(Point p, int angleX, int angleY) {
    QWidget* w = m_impl->widget.get();
    const QPointF local = QPointF(p.x * scale(), p.y * scale()) + CanvasOffset(*m_impl->widget);
    QWheelEvent event(local, w->mapToGlobal(local), QPoint(), QPoint(angleX, angleY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

void Window::SendInputMethod(const std::string& composing, int cursor, const std::string& commit) {
    SendInputMethodEvent(m_impl->widget.get(), composing, cursor, commit);
}

Rect Window::InputMethodCursorRectangle() const {
    const QWidget& w = *m_impl->widget;
    const QRect r = w.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const Point at = m_impl->widget->origin();
    return Rect((r.x() - at.x) / scale(), (r.y() - at.y) / scale(), r.width() / scale(),
                r.height() / scale());
}

void Window::InputStateChanged() {
    if (m_impl->widget && m_impl->widget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput | Qt::ImEnabled);
}

int Window::KeyEscape() { return Qt::Key_Escape; }
int Window::KeyTab() { return Qt::Key_Tab; }
int Window::KeyLeft() { return Qt::Key_Left; }
int Window::KeyEnd() { return Qt::Key_End; }

}  // namespace ui
