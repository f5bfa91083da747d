// The table of screens the subsystems build, by class-name key. A subsystem
// registers a factory for each screen it builds; the frame and the routers
// ask the table for a screen with the parameters of the route. A key that no
// subsystem has registered yet logs one line and gives nothing: the route
// opens no screen.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/view_controller.h"
#include "ui_layout_model.h"
#include "value.h"
#include "zav_vc_protocol.h"

namespace shell {

// What a route asks of a screen's factory.
struct ScreenRequest {
    std::string key;
    // The values the route sets on the new screen, by the name of the
    // setting ("title", "gnname", "sType", "bGoToAccountCenter", ...).
    platform::Dictionary params;
    // The layout item a page is made from (frame pages, settings page).
    ZavItemPtr item;
    // A single-choice page hands its answer back here: its type and the
    // chosen row.
    std::function<void(uint64_t type, uint64_t row)> onChoice;
    // The router the new screen sends its own requests to (held weakly);
    // for trade pages, the frame that is their tab root.
    std::weak_ptr<ZavVCProtocol> vcdelegate;
};

// A screen that others tell to do something by the operation's name (the
// social binding tells the account screens "initBind", "successMessage"
// and "afterLoginSuccess"); an operation it does not know does nothing.
class NamedOperations {
public:
    virtual ~NamedOperations() = default;
    virtual void Perform(const std::string& operation) = 0;
};

class ScreenRegistry {
public:
    using Factory = std::function<std::shared_ptr<ui::ViewController>(const ScreenRequest&)>;

    // Replaces an earlier factory of the key.
    void Register(std::string key, Factory factory);
    void Unregister(std::string_view key);
    bool IsRegistered(std::string_view key) const;

    // The screen of the request; nullptr (after one log line) when no
    // factory is registered under the key or the factory made nothing.
    std::shared_ptr<ui::ViewController> Make(const ScreenRequest& request) const;

    // Told of every request before the factory runs (tests and tools see
    // what each route asked for, registered or not).
    std::function<void(const ScreenRequest&)> onRequest;

    // The key and settings a screen still alive was made with; nullptr for
    // a screen this table did not make.
    const ScreenRequest* RequestOf(const ui::ViewController* screen) const;

private:
    std::map<std::string, Factory, std::less<>> m_factories;
    // The screens made, held weakly, with what they were made from (the
    // layout item and call-backs left out).
    mutable std::vector<std::pair<std::weak_ptr<ui::ViewController>, ScreenRequest>> m_made;
};

}  // namespace shell
