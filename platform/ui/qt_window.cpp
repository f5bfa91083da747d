// The Qt window: a widget that paints the root host's tree and turns mouse
// and key events into touches and key calls.
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "clock/clock.h"
#include "runloop/run_loop.h"
#include "ui/animation.h"
#include "ui/qt_painter_context.h"
#include "ui/text_field.h"
#include "ui/window.h"

namespace ui {

namespace {

constexpr int kMouseFinger = 1;
constexpr int kMirrorFinger = 2;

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
    ScreenWidget(Window& window, Size size, double scale) : m_window(window), m_scale(scale) {
        setFixedSize(int(std::lround(size.width * scale)), int(std::lround(size.height * scale)));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
    }

    std::function<bool(int, const std::string&)> keyHandler;
    std::function<void()> closeHandler;
    QEventLoop* loop = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        // The tree is drawn into a 72-dpi canvas first, so that the window
        // shows exactly what the headless rendering gives, with one canvas
        // pixel for each of the screen's own pixels (two a window pixel on
        // a screen scaled by 2): nothing is stretched on the way.
        const double ratio = devicePixelRatioF();
        QImage canvas =
            MakeCanvas(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
        canvas.fill(Qt::black);
        {
            QPainter painter(&canvas);
            PainterContext ctx(painter, m_scale * ratio);
            m_window.RenderInto(ctx);
        }
        canvas.setDevicePixelRatio(ratio);
        QPainter painter(this);
        painter.drawImage(0, 0, canvas);
        if (animation::AnyRunning()) {
            QScreen* s = screen();
            m_pacer.Start(s && s->refreshRate() > 0 ? 1000.0 / s->refreshRate() : 0);
        }
    }

    Point ToPoints(const QPointF& p) const { return {p.x() / m_scale, p.y() / m_scale}; }
    // The second finger of a pinch: the first one mirrored about the
    // window's vertical middle line, at the same height.
    Point Mirror(Point p) const { return {width() / m_scale - p.x, p.y}; }

    void mousePressEvent(QMouseEvent* e) override {
        Point p = ToPoints(e->position());
        m_pinch = e->modifiers() & Qt::ControlModifier;
        if (m_pinch)
            m_window.TouchesDown({{kMouseFinger, p}, {kMirrorFinger, Mirror(p)}});
        else
            m_window.TouchDown(kMouseFinger, p);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton)) return;
        Point p = ToPoints(e->position());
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
    void keyPressEvent(QKeyEvent* e) override {
        if (keyHandler && keyHandler(e->key(), e->text().toStdString())) return;
        // Keys type into the text field being edited.
        TextField::Key key = TextField::Key::kText;
        if (e->key() == Qt::Key_Backspace) key = TextField::Key::kBackspace;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) key = TextField::Key::kReturn;
        if (TextField::TypeIntoFirstResponder(key, e->text().toStdString())) return;
        if (e->key() == Qt::Key_Escape) close();
    }
    // Input methods (Chinese among them) commit their text to the field
    // being edited.
    void inputMethodEvent(QInputMethodEvent* e) override {
        if (!e->commitString().isEmpty())
            TextField::TypeIntoFirstResponder(TextField::Key::kText,
                                              e->commitString().toStdString());
        e->accept();
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled) return TextField::FirstResponder() != nullptr;
        return QWidget::inputMethodQuery(query);
    }
    void closeEvent(QCloseEvent* e) override {
        if (closeHandler) closeHandler();
        if (loop) loop->quit();
        e->accept();
    }

private:
    Window& m_window;
    double m_scale;
    bool m_pinch = false;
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
    std::unique_ptr<ScreenWidget> widget;
    std::unique_ptr<QSocketNotifier> notifier;
};

Window::Window(Size screenSize, double scale, const std::string& title)
    : RootHost(screenSize, scale), m_impl(std::make_unique<Impl>()) {
    EnsureQtApplication(false);
    animation::SetInterpolates(true);
    m_impl->widget = std::make_unique<ScreenWidget>(*this, screenSize, scale);
    m_impl->widget->setWindowTitle(QString::fromStdString(title));
    // Qt's loop drives the main run loop: its descriptor turns readable when
    // a call is posted or something falls due.
    platform::RunLoop& loop = platform::RunLoop::Main();
    m_impl->notifier =
        std::make_unique<QSocketNotifier>(loop.FileDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_impl->notifier.get(), &QSocketNotifier::activated,
                     [&loop] { loop.RunDue(); });
}

Window::~Window() {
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

void Window::Compose() { m_impl->widget->update(); }

Bitmap Window::GrabScreen() const {
    QWidget* w = m_impl->widget.get();
    auto pixels = std::make_unique<Bitmap::Pixels>();
    QScreen* screen = w->screen();
    if (screen) pixels->image = screen->grabWindow(w->winId()).toImage();
    if (pixels->image.isNull()) pixels->image = w->grab().toImage();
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
    m_impl->widget->repaint();
    QCoreApplication::processEvents();
}

void Window::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void Window::SendMouse(MouseAction action, Point p, bool ctrl) {
    QWidget* w = m_impl->widget.get();
    QPointF local(p.x * scale(), p.y * scale());
    QEvent::Type type = action == MouseAction::kPress  ? QEvent::MouseButtonPress
                        : action == MouseAction::kMove ? QEvent::MouseMove
                                                       : QEvent::MouseButtonRelease;
    Qt::MouseButtons held = action == MouseAction::kRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, w->mapToGlobal(local), Qt::LeftButton, held,
                      ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

void Window::SendKey(int key, const std::string& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromStdString(text));
    QCoreApplication::sendEvent(m_impl->widget.get(), &press);
    QCoreApplication::processEvents();
}

int Window::KeyEscape() { return Qt::Key_Escape; }

}  // namespace ui
