#include "trade_login_routes.h"

#include "zav_core_sdk_delegate.h"

namespace trade {

void InstallTradeLoginRoutes(core::ZAVCoreSDKDelegate& locator,
                             const std::shared_ptr<TradeLoginRoutes>& routes) {
    for (const char* key :
         {"VOVUruroViewProtocol", "ZavMultiLoginDelegate2", "VOVUruroViewProtocol2"})
        locator.CenterSetObject(platform::Value(std::shared_ptr<platform::Object>(routes)), key);
}

}  // namespace trade
