// The phone's cellular provider, as far as the client asks of it: the mobile
// country code and the mobile network code of the subscriber's carrier. A
// desktop has no carrier: the provider is a setting, none unless set (the
// client's command line or a test sets it). Any thread.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct CarrierInfo {
    std::string mobileCountryCode;  // e.g. "460"
    std::string mobileNetworkCode;  // e.g. "00"

    bool operator==(const CarrierInfo&) const = default;
};

// The subscriber's carrier; nothing when there is none.
std::optional<CarrierInfo> SubscriberCellularProvider();
void SetSubscriberCellularProvider(std::optional<CarrierInfo> carrier);

// Reads "MCC-MNC" (e.g. "460-00"): two groups of digits, the country code of
// three and the network code of two or three; nothing for any other text.
std::optional<CarrierInfo> ParseCarrierInfo(const std::string& text);

}  // namespace platform
