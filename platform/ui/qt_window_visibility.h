// What the desktop does with a top-level widget, for the Qt files only:
// minimised or hidden, shown again or restored.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QWidget;

namespace ui {

// Watches the widget (which must outlive the watcher) and reports each
// change once: false when it is minimised or hidden, true when it is shown
// or restored. Closing the widget is no hiding (the application ends with
// it). The widget starts out counted as shown.
std::unique_ptr<QObject> WatchWindowVisibility(QWidget& widget,
                                               std::function<void(bool shown)> report);

}  // namespace ui
