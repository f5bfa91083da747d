#include "carrier_info.h"

#include <mutex>

namespace platform {
namespace {

struct Provider {
    std::mutex lock;
    std::optional<CarrierInfo> carrier;
};

Provider& CarrierState() {
    static Provider* s_pProvider = new Provider();
    return *s_pProvider;
}

bool CarrierDigits(const std::string& text, size_t least, size_t most) {
    return text.size() >= least && text.size() <= most &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::optional<CarrierInfo> SubscriberCellularProvider() {
    std::lock_guard<std::mutex> guard(CarrierState().lock);
    return CarrierState().carrier;
}

void SetSubscriberCellularProvider(std::optional<CarrierInfo> carrier) {
    std::lock_guard<std::mutex> guard(CarrierState().lock);
    CarrierState().carrier = std::move(carrier);
}

std::optional<CarrierInfo> ParseCarrierInfo(const std::string& text) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    CarrierInfo info{text.substr(0, dash), text.substr(dash + 1)};
    if (!CarrierDigits(info.mobileCountryCode, 3, 3) ||
        !CarrierDigits(info.mobileNetworkCode, 2, 3))
        return std::nullopt;
    return info;
}

}  // namespace platform
