// The account screens as the client program offers them: registered in the
// frame's table of screens, with their hooks on the application delegate's
// account services (the login answers, the anonymous device login, the
// head photo), the frame's drawer and router, the broker settings and the
// trade gates' phone verification.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client_frame.h"
#include "shell_services.h"
#include "zav_service_locator.h"

namespace client {

// The services the account screens' hooks reach (held weakly; set once the
// services exist, before the frame is shown).
void SetAccountServices(std::weak_ptr<shell::ShellServices> services);
void RegisterAccountScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator);

// What shows a web page in an alert for the account screens (the
// disclaimer): the news screens' web page alert, set when they register.
using WebAlertShower =
    std::function<void(const std::string& title, const std::string& page,
                       const std::string& cancelTitle, const std::string& okTitle)>;
void SetAccountWebAlert(WebAlertShower shower);

}  // namespace client
