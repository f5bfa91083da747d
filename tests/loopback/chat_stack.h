// The app shell's services with the chat and its conversation on a test's
// INET server, registered as the program registers them (before the server
// starts).
#pragma once

#include <string>

#include "loopback/chat_conversation.h"
#include "loopback/chat_services.h"
#include "loopback/inet.h"
#include "loopback/shell_services.h"

struct ChatStack {
    ChatStack(loopback::InetServer& server, const std::string& folder)
        : shell(server, loopback::ShellServiceSettings{}),
          chat(server, shell, folder),
          conversation(server, chat, folder) {
        shell.Register();
        chat.Register();
        conversation.Register();
    }

    loopback::ShellServices shell;
    loopback::ChatServices chat;
    loopback::ChatConversation conversation;
};
