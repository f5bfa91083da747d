// What a page asks of its router: a message dictionary naming the screen to
// open ("MSGTYPE") and its parameters ("PARAM0" ...). Pages hold their
// router weakly: a request after the router is gone reaches nobody.
#pragma once

#include <memory>
#include <string>

#include "value.h"

namespace shell {

class ZavVCProtocol {
public:
    virtual ~ZavVCProtocol() = default;
    virtual void OnPushVC(const platform::Value& message) = 0;
};

// A sub-page that refreshes on a timer: told to stop before a paged page
// drops it.
class ZavTimerOwner {
public:
    virtual ~ZavTimerOwner() = default;
    virtual void stopTimer() = 0;
};

// The calls a sub-page of a tab strip may answer; a page that does not
// derive from this answers none of them.
class TabSubPage : public ZavTimerOwner {
public:
    // The router its requests go to, held weakly.
    virtual void setVcdelegate(std::weak_ptr<ZavVCProtocol>) {}
    // Stops what the page refreshes by itself, before it is dropped.
    void stopTimer() override {}
    // Reloads the page's data (quote pages, the self-selected list).
    virtual void flush() {}
    // Reloads a web page.
    virtual void loadPage() {}
    virtual void setHidesBottomBarWhenPushed(bool) {}
    virtual void UpdateScheme() {}
    // The self-selected list's time of its last cloud sync.
    virtual void SetSyncTime(const std::string&) {}
};

// A screen that shows quotes when it is pushed over a tab's page (a stock
// page, a ranking list): at a desk, a digit or letter typed on it opens the
// stock search, as on the quote tabs' own pages. Other pushed screens (a
// form, a phone check) keep their keys.
class QuoteScreen {
public:
    virtual ~QuoteScreen() = default;
};

// Sends the message to the router when it is still there.
inline void PushToRouter(const std::weak_ptr<ZavVCProtocol>& router,
                         const platform::Value& message) {
    if (auto live = router.lock()) live->OnPushVC(message);
}

}  // namespace shell
