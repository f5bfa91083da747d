// What the main frame asks of the pages it holds: the answers a tab takes
// from its root page, and the redraws after a change of skin or language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// A tab's root page names the tab's icon and titles.
class TabItemSource {
public:
    virtual ~TabItemSource() = default;
    // The icon's image name (its selected form has "_sel" appended).
    virtual std::string tabImageName() const = 0;
    // The title under the icon.
    virtual std::string tabTitle() const = 0;
    // A text drawn in the icon's place; nothing for the icon.
    virtual std::optional<std::string> tabImageTitle() const { return std::nullopt; }
};

// A page that redraws itself for the current skin or display language.
class SchemeAware {
public:
    virtual ~SchemeAware() = default;
    virtual void changeScheme() = 0;
    virtual void changeLanguage() {}
};

// A frame page: the root page of a tab made from a frame item of the
// layout, with child pages of its own. After a skin change it also returns
// to its root page.
class FrameTabPage : public SchemeAware {
public:
    // Shows the child page of the ID; nothing when no child has it.
    virtual void SelectSeg(std::string_view itemID) = 0;
    // Returns its navigation controller to the root page, not animated.
    virtual void popToRootViewController() = 0;
};

}  // namespace shell
