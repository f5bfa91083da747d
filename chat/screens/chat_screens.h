// Registers the chat screen with the shell's table of screens under the
// class name the class-name router asks for ("ChatViewController", for the
// drawer's customer-service row and for "我的投顾"), and shows the chat's
// alerts as the client's alert views.
#pragma once

#include "screen_registry.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace chat {

void RegisterChatScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace chat
