// The chat's part of the client program's wiring: the chat pushes the
// shell's push receiver hands over go to the chat's push receiver, which
// stores them and fetches their files through the application's bridge.
#pragma once

#include <functional>

class SessionMgrProtocol;

namespace shell {
class ShellServices;
}

namespace client {

void HookChatPushes(shell::ShellServices& services, std::function<SessionMgrProtocol*()> bridge);

}  // namespace client
