#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <string>

#include "log/system_log.h"
#include "ui/toolkit_log.h"

namespace ui {

namespace {

bool g_alsoToStandardError = false;

void ToSystemLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const char* kind = type == QtDebugMsg      ? "debug"
                       : type == QtInfoMsg     ? "info"
                       : type == QtWarningMsg  ? "warning"
                       : type == QtCriticalMsg ? "critical"
                                               : "fatal";
    std::string line = "qt ";
    line += kind;
    if (context.category != nullptr && std::string(context.category) != "default") {
        line += " ";
        line += context.category;
    }
    line += ": ";
    line += message.toStdString();
    platform::SystemLog(line);
    // The toolkit ends the program after a fatal message: the reason shows
    // where the user sees it.
    if (type == QtFatalMsg || g_alsoToStandardError) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void SendToolkitMessagesToSystemLog(bool alsoToStandardError) {
    g_alsoToStandardError = alsoToStandardError;
    qInstallMessageHandler(ToSystemLog);
}

}  // namespace ui
