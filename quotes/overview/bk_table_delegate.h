// How the market overview's tiles, and the cells inside them, talk to the
// zone unit that hosts them: a tap on a security or a sector, and messages
// a tile sends up to the page's router.
#pragma once

#include <cstdint>
#include <string>

#include "value.h"

namespace quotes {

class bkTableDelegate {
public:
    virtual ~bkTableDelegate() = default;
    virtual void dealTheDirection(int32_t /*direction*/) {}
    // Opens the stock page of the security (market code, code, name,
    // quote target).
    virtual void GotoGG(uint64_t setcode, const std::string& code, const std::string& name,
                        uint64_t target) = 0;
    // Opens the list of a sector (domain number, code, name, target).
    virtual void GotoBk(uint64_t /*number*/, const std::string& /*code*/,
                        const std::string& /*name*/, uint64_t /*target*/) {}
    virtual bool IsBkInView() { return true; }
    // Passes a router message (a dictionary with "MSGTYPE") up.
    virtual void OnPushVC(const platform::Value& message) = 0;
};

}  // namespace quotes
