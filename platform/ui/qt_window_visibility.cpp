#include "ui/qt_window_visibility.h"

#include <QEvent>
#include <QWidget>

namespace ui {
namespace {

class VisibilityWatcher : public QObject {
public:
    VisibilityWatcher(QWidget& widget, std::function<void(bool)> report)
        : m_widget(widget), m_report(std::move(report)) {
        m_widget.installEventFilter(this);
    }
    ~VisibilityWatcher() override { m_widget.removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_widget) return false;
        switch (event->type()) {
            case QEvent::Close:
                m_closing = true;
                break;
            case QEvent::Hide:
                if (!m_closing) Report(false);
                break;
            case QEvent::Show:
                m_closing = false;
                Report(!Minimised());
                break;
            case QEvent::WindowStateChange:
                Report(m_widget.isVisible() && !Minimised());
                break;
            default:
                break;
        }
        return false;
    }

private:
    bool Minimised() const { return m_widget.windowState() & Qt::WindowMinimized; }
    void Report(bool shown) {
        if (shown == m_shown) return;
        m_shown = shown;
        if (m_report) m_report(shown);
    }

    QWidget& m_widget;
    std::function<void(bool)> m_report;
    bool m_shown = true;
    bool m_closing = false;
};

}  // namespace

std::unique_ptr<QObject> WatchWindowVisibility(QWidget& widget,
                                               std::function<void(bool shown)> report) {
    return std::make_unique<VisibilityWatcher>(widget, std::move(report));
}

}  // namespace ui
