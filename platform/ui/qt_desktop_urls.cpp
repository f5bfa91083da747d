#include <QDesktopServices>
#include <QUrl>

#include "log/system_log.h"
#include "runloop/stop_signals.h"
#include "ui/desktop_urls.h"

namespace ui {

UrlHandler DesktopUrlHandler() {
    return [](const std::string& url) {
        if (!IsWebAddress(url)) {
            platform::SystemLogf("open address: %s (not a web address, not opened)", url.c_str());
            return false;
        }
        const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
        if (!address.isValid()) {
            platform::SystemLogf("open address: %s (not valid, not opened)", url.c_str());
            return false;
        }
        // The browser starts with the stop signals' default handling, not
        // the client's block.
        platform::StopSignalsUnblocked unblocked;
        return QDesktopServices::openUrl(address);
    };
}

}  // namespace ui
