// The UI layout model: the tabs of the main frame, the pages and columns
// inside each tab, the personal centre's rows, the trade menus, the
// more-menus and the pages opened by ID, all read from the pack's layout
// file home/syscfg/UIConfig.xml once, and the user's arrangement of tab
// columns and find-page icons kept in home/user/tabPersistent.plist (both
// under the caches folder).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "value.h"

namespace core {
class XmlElement;
}

namespace shell {

// One Item element of the layout file. Texts an item's reading does not
// ask for stay empty; a missing attribute reads as the empty text.
class ZavItemInfo {
public:
    std::string templateName;  // "Template"
    std::string itemID;        // "ID"
    std::string image;         // "Image"
    std::string title;         // "Title"
    std::string subtitle;      // "subTitle"
    std::string type;          // "Type"
    std::string runTag;        // "RunTag"
    std::string tool;          // "Tool"
    // "Tool" split at ","; unset when the reading does not ask for it.
    std::optional<std::vector<std::string>> toolbarUnit;
    std::string tipInfo;   // "TipInfo"
    std::string preIf;     // "PreIf"
    std::string preParam;  // "RunParam": name:value pairs joined by ";"
    // "Zones" split at ","; unset when a fully read item has none.
    std::optional<std::vector<std::string>> zones;
    std::string colorDomain;  // "ColorDomain"
    std::string sizeDomain;   // "SizeDomain"
    std::string imageRight;   // "ImageRight"
    bool ishide = false;      // "HideFlag" is exactly "1"
    std::weak_ptr<ZavItemInfo> parentItem;
    std::vector<std::shared_ptr<ZavItemInfo>> childItems;  // document order
};
using ZavItemPtr = std::shared_ptr<ZavItemInfo>;

// The bar record of a frame item or of its direct child.
struct FrameControllerInfo {
    std::string itemID;
    std::string image;
    std::string title;
    std::string subtitle;
    std::string type;
    std::string runTag;
    std::vector<std::string> toolDes;
};

// A personal-centre row (filled by the screens that show it).
struct GrzxCellInfo {
    std::string itemID;
    std::string image;
    std::string title;
    std::string type;
    std::string preIf;
    std::string Tool;
};

class FrameConfigInfo {
public:
    // The process's model, read on first use.
    static FrameConfigInfo& sharedInstance();

    // Reads the layout file and the tab state (a missing, empty or broken
    // layout file leaves every list empty and every single item unset).
    FrameConfigInfo();

    ZavItemPtr GetOpenItem(std::string_view itemID) const;
    ZavItemPtr GetToolItem(std::string_view itemID) const;

    // The shown entry IDs stored for the item; nothing when none are.
    std::optional<std::vector<std::string>> getTabPersistents(std::string_view itemID) const;
    // Stores the list under the ID (memory only) when the ID is not empty
    // and the list has an entry.
    void setTabPersistents(std::string_view itemID, const std::vector<std::string>& shown);
    // Writes the whole tab state when there is one; false when the write
    // failed.
    bool flushPersistents() const;
    void loadtabPersistents();

    std::vector<ZavItemPtr> frameItems;
    std::map<std::string, FrameControllerInfo, std::less<>> fciDict;
    std::vector<FrameControllerInfo> tabinfoArray;
    std::vector<ZavItemPtr> marketArray;
    ZavItemPtr grzxGroupInfoArray;
    ZavItemPtr grzxHeadParentItem;
    ZavItemPtr grzxBottomParentItem;
    std::vector<ZavItemPtr> toolItems;
    std::vector<ZavItemPtr> stockTools;
    std::vector<ZavItemPtr> creditTool;
    std::vector<ZavItemPtr> ggMoreTool;
    std::vector<ZavItemPtr> xxMoreTool;
    std::vector<ZavItemPtr> zxMoreTool;
    std::vector<ZavItemPtr> twMoreTool;
    ZavItemPtr hometitle;
    std::vector<ZavItemPtr> openItems;
    std::optional<platform::Dictionary> tabPersistents;

private:
    void loadxml();
};

// A text split at every separator ("" gives one empty entry).
std::vector<std::string> SplitText(std::string_view text, char separator);

}  // namespace shell
