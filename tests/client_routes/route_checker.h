// Walks the UI layout as the client reads it and looks every name an entry
// gives up where the client finds it: screens in the client's table of
// screens (through the page frames, the tab pages' makers, the message
// router, the class-name router and the trade menus' codes, as they decide),
// page paths in the pack's web application, quote zones in its zone file
// and images in its skin folders and bundle. What does not resolve is a
// miss, named with the entry that names it; a screen of a subsystem still
// to come is noted apart.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client_frame.h"
#include "screen_registry.h"
#include "ui_layout_model.h"
#include "zav_service_locator.h"

namespace routecheck {

class RouteChecker {
public:
    // pack: the generated pack's folder (home/ and bundle/); expected: the
    // screens not built yet that an entry may name.
    RouteChecker(shell::ClientFrame& client, shell::ZavServiceLocator& locator,
                 shell::FrameConfigInfo& layout, std::string pack, std::set<std::string> expected);

    void CheckLayout();

    // "where: what is missing", one a miss.
    const std::vector<std::string>& misses() const { return m_misses; }
    // "screen (where)" of every expected screen an entry names.
    const std::set<std::string>& expectedSeen() const { return m_expectedSeen; }

private:
    using Where = std::string;

    void Miss(const Where& where, const std::string& what);
    Where Under(const Where& where, const shell::ZavItemPtr& item) const;
    std::vector<shell::ScreenRequest> Asked(const std::function<void()>& action);

    // The names themselves.
    void Screen(const Where& where, const std::string& key);
    void WebPage(const Where& where, const std::string& path);
    // The news screen's tab file and the pages its tabs name.
    void NewsTabs(const Where& where);
    void SkinImage(const Where& where, const std::string& group, const std::string& name);
    void TabImage(const Where& where, const std::string& name);
    void ClassKey(const Where& where, const std::string& key);
    void Message(const Where& where, const platform::Dictionary& message);
    void Zones(const Where& where, const shell::ZavItemPtr& item);
    void NavTools(const Where& where, const shell::ZavItemPtr& item);

    // The pages and menus, by who reads them.
    void FramePage(const Where& where, const shell::ZavItemPtr& item);
    void FollowPage(const Where& where, const shell::ZavItemPtr& item,
                    const std::vector<shell::ScreenRequest>& asked);
    void TabPage(const Where& where, const shell::ZavItemPtr& item);
    void LayoutGrid(const Where& where, const shell::ZavItemPtr& item);
    void TradeMenu(const Where& where, const shell::ZavItemPtr& item, uint32_t hostType);
    void TradeEntry(const Where& where, const shell::ZavItemPtr& entry, uint32_t hostType,
                    bool gridCopy);
    void TradeCode(const Where& where, const shell::ZavItemPtr& entry, uint32_t hostType);
    void TradeTool(const Where& where, const std::string& toolID, uint32_t hostType);
    void TradeFactory(const Where& where, const std::string& name, const std::string& code,
                      uint32_t hostType, const platform::Dictionary* extra);
    void SettingsRows(const Where& where, const shell::ZavItemPtr& parent);
    void DrawerRows(const Where& where, const shell::ZavItemPtr& parent);
    void MoreMenus();
    void OpenItems();

    shell::ClientFrame& m_client;
    shell::ZavServiceLocator& m_locator;
    shell::FrameConfigInfo& m_layout;
    std::string m_pack;
    std::set<std::string> m_expected;
    std::set<std::string> m_zoneIDs;
    std::set<std::string> m_toolsSeen;
    std::vector<shell::ScreenRequest>* m_asked = nullptr;
    std::vector<std::string> m_misses;
    std::set<std::string> m_expectedSeen;
};

}  // namespace routecheck
