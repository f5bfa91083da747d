// What the stock page's views ask of the page controller that hosts them:
// its full-screen (landscape) charts and tick screen for the page's
// security, and the detail screens of its information list and web parts.
// The controller implements it; a view holds it without owning it, and an
// operation the controller leaves alone does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "value/value.h"

namespace quotes {

class GGControllerProtocol {
public:
    virtual ~GGControllerProtocol() = default;
    // The landscape intraday chart of the security, one day or five days.
    virtual void OnInnerZstSingleClick(const platform::Dictionary& /*security*/,
                                       bool /*fiveDays*/) {}
    // The landscape K-line chart of the security at a period index.
    virtual void OnInnerFxtSingleClick(const platform::Dictionary& /*security*/,
                                       int32_t /*periodIndex*/) {}
    // The full tick screen of the security.
    virtual void OnInnerTickSingleClick(const platform::Dictionary& /*security*/) {}
    // The text of an information item, under its title.
    virtual void showZxinfoDetail(const std::string& /*title*/, const std::string& /*info*/) {}
    // A link followed in a web part: the page at `html`, about the security.
    virtual void showWebDetail(const std::string& /*title*/, const std::string& /*html*/,
                               const std::string& /*code*/, int64_t /*setcode*/) {}
};

}  // namespace quotes
