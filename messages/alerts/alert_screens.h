// The subscription and alert screens in the screens' table: the
// subscription settings, the news-column subscriptions and the list of
// securities with alerts.
#pragma once

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
}

namespace messages {

void RegisterAlertScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace messages
