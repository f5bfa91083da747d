#include "ui/url_opener.h"

#include "log/system_log.h"

namespace ui {
namespace {

UrlHandler& InstalledUrlHandler() {
    static UrlHandler handler;
    return handler;
}

}  // namespace

UrlHandler SetUrlHandler(UrlHandler handler) {
    UrlHandler previous = std::move(InstalledUrlHandler());
    InstalledUrlHandler() = std::move(handler);
    return previous;
}

bool OpenURL(const std::string& url) {
    // A copy: the handler may replace itself.
    const UrlHandler handler = InstalledUrlHandler();
    if (handler) return handler(url);
    platform::SystemLogf("open address: %s", url.c_str());
    return false;
}

}  // namespace ui
