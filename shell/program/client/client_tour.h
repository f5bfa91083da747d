// The road a user takes through the client: from the main frame, by taps on
// what shows (the tabs, the segments, list rows, tiles, buttons and keys),
// to every screen the client has, back again, and on to the next. The
// picture run follows it and pictures each stop; the tour test follows it
// and fails where a stop cannot be reached, where a route opens no screen,
// a page is not found or a screen does not come to rest.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client_frame.h"
#include "ui/root_host.h"
#include "ui/user_hand.h"

namespace client {

class Tour {
public:
    // shot pictures the screen under a name; pass lets time go by with the
    // main run loop (and the web engine's events) running.
    Tour(ui::RootHost& host, shell::ClientFrame& screens,
         std::function<void(const std::string& name)> shot, ui::Hand::PassTime pass);
    ~Tour();

    // Follows the roads in turn (all of them when none is named), in the
    // skin set now; false at the first stop it cannot reach, failure()
    // then saying which, why and what the screen showed (one line).
    bool Run(const std::vector<std::string>& roads = {});
    const std::string& failure() const { return m_failure; }
    // The stops reached, in order.
    const std::vector<std::string>& reached() const { return m_reached; }

    // How many requests wait for their answers: a stop is pictured once
    // none has for a moment.
    void setPendingRequests(std::function<size_t()> pending);
    // The skin the pictures are named for ("white" or "black").
    void setSkin(const std::string& skin);
    // Asked before each step: the name of the stop signal that came (the
    // tour then ends there, failed), or null.
    void setStopped(std::function<const char*()> stopped);

    // The road names, in the order Run follows them.
    static std::vector<std::string> Roads();
    // The roads a picture run walks in a skin to take the pictures it
    // wants (wanted: whether a picture name is wanted), with the roads
    // they need; firstSkin: pictures named without a skin are taken in it.
    static std::vector<std::string> RoadsFor(const std::function<bool(const std::string&)>& wanted,
                                             const std::string& skin, bool firstSkin);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_failure;
    std::vector<std::string> m_reached;
};

}  // namespace client
