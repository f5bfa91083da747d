// The protocol from a tile of the market overview to the zone unit that
// holds it: the index, sector and stock tiles open a security's detail
// page through GotoGG, the new-share tip tile and the calendar page hand
// message dictionaries up through OnPushVC.
#pragma once

#include <cstdint>
#include <string>

#include "value/value.h"

namespace quotes {

class BkTableDelegate {
public:
    virtual ~BkTableDelegate() = default;
    // Opens the detail page of the security (market code, code, name as
    // shown, target 0 for the Shenzhen and Shanghai quote host, else 1).
    virtual void GotoGG(uint64_t setcode, const std::string& code, const std::string& name,
                        uint64_t target) = 0;
    // Opens the sector list of a sector; tiles never call it.
    virtual void GotoBk(uint64_t /*setcode*/, const std::string& /*code*/,
                        const std::string& /*name*/, uint64_t /*target*/) {}
    virtual bool IsBkInView() { return false; }
    virtual void dealTheDirection(int /*direction*/) {}
    // A message dictionary whose "MSGTYPE" names the screen to open.
    virtual void OnPushVC(const platform::Dictionary& /*message*/) {}
};

}  // namespace quotes
