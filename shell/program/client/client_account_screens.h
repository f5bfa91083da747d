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

}  // namespace client
