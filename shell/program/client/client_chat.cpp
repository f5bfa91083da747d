#include "client_chat.h"

#include "push_notify_listening.h"
#include "shell_services.h"

namespace client {

void HookChatPushes(shell::ShellServices& services, std::function<SessionMgrProtocol*()> bridge) {
    services.chatPush = [bridge = std::move(bridge)](const platform::Dictionary& push,
                                                     int32_t sessionType) {
        auto listener = chat::PushNotifyListening::getSharedInstance();
        listener->initWithDelegate(bridge());
        listener->getPushNotifyData(push, sessionType);
    };
}

}  // namespace client
