// The one Qt application object of the process.
#include <QApplication>
#include <cstdlib>

#include "ui/qt_painter_context.h"

namespace ui {

void EnsureQtApplication(bool headless) {
    if (QCoreApplication::instance()) return;
    if (headless && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's glyph cache keeps its own limit of 64 pixels: raising it
    // (QT_MAX_CACHED_GLYPH_SIZE) made glyphs above 64 pixels vanish from
    // the pictures (Labels.GlyphsSitOnTheBaselineInPixels shows it), so
    // larger text is drawn as paths.
    static int argc = 1;
    static char name[] = "client";
    static char* argv[] = {name, nullptr};
    // Web pages (the web view's library) render through contexts shared
    // with the application's; Qt needs to know before the application starts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Lives for the rest of the process, as Qt expects of its application.
    new QApplication(argc, argv);
}

}  // namespace ui
