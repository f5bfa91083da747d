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

// A --shots run's account drawer of the skin: slid in with nobody logged in
// ("53-drawer-<skin>") and with a user in the record ("54-drawer-user-
// <skin>"), the record restored after. settle waits for the slide.
void ShotAccountDrawer(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
                       const std::string& skin, const std::function<void()>& settle,
                       const std::function<void(const std::string& name)>& shot);

}  // namespace client
