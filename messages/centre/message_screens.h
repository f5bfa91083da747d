// The message screens in the screens' table: the notice list (which the
// account drawer's class-name router opens as a screen of its own) and the
// message centre.
#pragma once

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
}

namespace messages {

void RegisterMessageScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace messages
