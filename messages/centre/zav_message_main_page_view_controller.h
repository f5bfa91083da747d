// The message centre as the drawer opens it: its fixed tabs come from the
// broker setting "Frame" / "XXZXTABARRAY" ("title:value" parts joined by
// ";"), and a message tapped in a list opens in the detail page with the
// menu of sharing and favourites.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zav_message_center_ex_view_controller.h"

namespace messages {

// The fixed tabs of a setting value: each ";" part that splits at ":" into
// exactly two pieces; the default tabs when there is no value.
std::vector<FixedTab> FixedTabsFromSetting(const std::optional<std::string>& value);

class ZavMessageMainPageViewController : public ZavMessageCenterExViewController {
public:
    static constexpr char kClassName[] = "ZavMessageMainPageViewController";

    // Reads the fixed tabs from the broker settings.
    explicit ZavMessageMainPageViewController(core::ZAVCoreSDKDelegate* locator);

protected:
    const char* DetailClassName() const override { return "ZavMessageDetailExtendViewController"; }
};

}  // namespace messages
