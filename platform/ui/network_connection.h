// The platform layer's URL connection over Qt Network. Requests run on the
// background queue, each in an event loop of its own; the answer is handed
// to the main run loop. Making one starts the Qt application object when
// nothing has yet (headless then).
#pragma once

#include "net/url_connection.h"

namespace ui {

class NetworkUrlConnection : public platform::UrlConnection {
public:
    NetworkUrlConnection();
    bool Get(const platform::UrlRequest& request, Done done) override;
    std::optional<std::string> Fetch(const platform::UrlRequest& request) override;
};

}  // namespace ui
