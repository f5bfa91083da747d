// What the client's frame gives the shell's services, and the window's
// moves that are the application's life cycle: the hooks the program sets
// once the delegate, the services and the frame exist.
#pragma once

#include "client_frame.h"
#include "shell_services.h"

namespace ui {
class Window;
}

namespace client {

// The key of the message detail page a pushed message opens.
inline constexpr char kMessageDetailKey[] = "ZavMessageDetailViewController";

// Points the services' screen hooks at the frame: an address opens through
// the platform's URL opener; a pushed message's detail page, made from the
// frame's table of screens, is pushed over the page the user is on (a stock
// page leaves its landscape chart first). Both must outlive the hooks'
// use: the frame goes after the services.
void HookServicesToFrame(shell::ShellServices& services, shell::ClientFrame& frame);

// The window minimised or hidden puts the application in the background,
// shown or restored again brings it to the foreground.
void HookLifeCycleToWindow(ui::Window& window);

}  // namespace client
