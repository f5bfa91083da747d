#include "client_log.h"

#include <cstdio>
#include <string>

#include "files/folders.h"
#include "log/system_log.h"
#include "ui/toolkit_log.h"
#ifdef CLIENT_WEB_ENGINE
#include "ui/web/web_view.h"
#endif

namespace client {

bool OpenClientLog(const shell::ClientOptions& options) {
#ifdef CLIENT_WEB_ENGINE
    ui::WebView::SetEngineLogging(options.webEngineLog);
#else
    (void)options;
#endif
    // The web engine's notes come through the toolkit's messages too.
    ui::SendToolkitMessagesToSystemLog(options.webEngineLog);
    const std::string path = platform::Folders::Logs() + "/client.log";
    if (!platform::SetSystemLogFile(path)) {
        std::fprintf(stderr, "client: cannot open the log file %s; logging to standard error\n",
                     path.c_str());
        return false;
    }
    std::printf("client: diagnostic log: %s\n", path.c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace client
