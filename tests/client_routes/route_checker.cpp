#include "route_checker.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "class_name_router.h"
#include "message_router.h"
#include "news_tab_file.h"
#include "page_frame.h"
#include "ranking_tiles.h"
#include "run_param.h"
#include "settings_page.h"
#include "stock_page_shell.h"
#include "tab_strip.h"
#include "trade_account_registry.h"
#include "trade_menu_actions.h"
#include "trade_plugin_factory.h"
#include "ui/image.h"

namespace routecheck {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A page path without its query or fragment.
std::string FilePart(const std::string& path) {
    const size_t end = path.find_first_of("?#");
    return end == std::string::npos ? path : path.substr(0, end);
}

std::string RunParam(const shell::ZavItemPtr& item, const char* key) {
    return core::GetRunParamValue(key, item->preParam).value_or("");
}

// The rows of the settings page and the drawer that act by themselves.
bool IsOwnRow(const std::string& code) {
    return code == "LockTrade" || code == "QuitTrade" || code == "ClearTradeAcc" || code == "QCHC";
}

// The trade home's tabs that hold the order screens, by their IDs.
bool IsOrderTab(const std::string& id) {
    return id == "Stock.buy" || id == "Stock.sell" || id == "Credit.buy" || id == "Credit.sell";
}

}  // namespace

RouteChecker::RouteChecker(shell::ClientFrame& client, shell::ZavServiceLocator& locator,
                           shell::FrameConfigInfo& layout, std::string pack,
                           std::set<std::string> expected)
    : m_client(client),
      m_locator(locator),
      m_layout(layout),
      m_pack(std::move(pack)),
      m_expected(std::move(expected)) {
    m_client.screens().onRequest = [this](const shell::ScreenRequest& request) {
        if (m_asked) m_asked->push_back(request);
    };
}

void RouteChecker::Miss(const Where& where, const std::string& what) {
    m_misses.push_back(where + ": " + what);
}

RouteChecker::Where RouteChecker::Under(const Where& where, const shell::ZavItemPtr& item) const {
    std::string name = item->title.empty() ? item->itemID : item->title;
    if (!item->title.empty() && !item->itemID.empty()) name += " (" + item->itemID + ")";
    return where.empty() ? name : where + " > " + name;
}

std::vector<shell::ScreenRequest> RouteChecker::Asked(const std::function<void()>& action) {
    std::vector<shell::ScreenRequest> asked;
    std::vector<shell::ScreenRequest>* outer = m_asked;
    m_asked = &asked;
    action();
    m_asked = outer;
    if (outer) outer->insert(outer->end(), asked.begin(), asked.end());
    return asked;
}

// ---- The names ------------------------------------------------------------------

void RouteChecker::Screen(const Where& where, const std::string& key) {
    if (m_client.screens().IsRegistered(key)) return;
    if (m_expected.count(key)) {
        m_expectedSeen.insert(key + " (" + where + ")");
        return;
    }
    Miss(where, "no screen registered for " + Quoted(key));
}

void RouteChecker::WebPage(const Where& where, const std::string& path) {
    if (path.empty()) return Miss(where, "names no page");
    const std::string file = m_pack + "/home/webApp/app/" + FilePart(path);
    if (!fs::is_regular_file(file)) Miss(where, "no page home/webApp/app/" + FilePart(path));
}

void RouteChecker::NewsTabs(const Where& where) {
    const std::string file = "mainhtml/zxinfo/zxinfo.xml";
    const messages::NewsTabs tabs = messages::LoadNewsTabs(m_pack + "/home/webApp/app/" + file);
    if (tabs.shown.empty()) return Miss(where, "no news tabs in home/webApp/app/" + file);
    for (const auto& [name, address] : tabs.addresses) WebPage(where + " [" + name + "]", address);
    SkinImage(where, "ZavController_Resource", "load_failed");
}

void RouteChecker::SkinImage(const Where& where, const std::string& group,
                             const std::string& name) {
    if (name.empty()) return;
    for (const char* skin : {"white", "black"}) {
        const std::string file = m_pack + "/home/skin/" + skin + "/" + group + "/" + name + ".png";
        if (!fs::is_regular_file(file))
            Miss(where,
                 "no image home/skin/" + std::string(skin) + "/" + group + "/" + name + ".png");
    }
}

void RouteChecker::TabImage(const Where& where, const std::string& name) {
    // The tab bar takes the skin's picture, else the bundle's.
    const std::string image = name.empty() ? "tab_self" : name;
    for (const char* skin : {"white", "black"}) {
        const bool inSkin =
            fs::is_regular_file(m_pack + "/home/skin/" + skin + "/TabBar/" + image + ".png");
        if (!inSkin && !ui::Image::Named(image))
            Miss(where,
                 "no tab image " + Quoted(image) + " in the " + skin + " skin or the bundle");
    }
}

void RouteChecker::ClassKey(const Where& where, const std::string& key) {
    if (key == "root") return;
    // The router opens its pages from a table of its own here, which only
    // notes what it is asked for.
    shell::ScreenRegistry probe;
    std::vector<std::string> asked;
    probe.onRequest = [&asked](const shell::ScreenRequest& request) {
        asked.push_back(request.key);
    };
    shell::ClassNameRouter::Options options;
    options.screens = &probe;
    options.locator = &m_locator;
    options.settings = &m_locator.ctrlSetting();
    shell::ClassNameRouter router(options);
    router.pushViewControllerwithStringBase(nullptr, key);
    if (asked.empty()) return Miss(where, "the class-name router opens nothing for " + Quoted(key));
    for (const std::string& screen : asked) Screen(where + " [" + key + "]", screen);
}

void RouteChecker::Message(const Where& where, const platform::Dictionary& message) {
    shell::ScreenRegistry probe;
    std::vector<std::string> asked;
    probe.onRequest = [&asked](const shell::ScreenRequest& request) {
        asked.push_back(request.key);
    };
    shell::MessageRouter::Options options;
    options.screens = &probe;
    options.locator = &m_locator;
    shell::MessageRouter router(options);
    router.OnPushVC(platform::Value(message));
    const std::string type = message["MSGTYPE"].StringValue();
    if (asked.empty()) return Miss(where, "the page router opens nothing for " + Quoted(type));
    for (const std::string& screen : asked) Screen(where + " [" + type + "]", screen);
}

void RouteChecker::Zones(const Where& where, const shell::ZavItemPtr& item) {
    if (!item->zones || item->zones->empty()) return Miss(where, "names no quote zone");
    for (const std::string& id : *item->zones) {
        std::shared_ptr<const core::Zone> zone = m_locator.GetZoneInfo(id);
        if (!zone) {
            Miss(where, "no quote zone " + Quoted(id) + " in home/config/hqzoneinfo.xml");
        } else if (zone->type == "list" && !quotes::RouteOfListKey(id, false)) {
            // A ranking tile asks for its list by the zone's ID.
            Miss(where, "the ranking tile knows no list " + Quoted(id) + " and asks for nothing");
        }
    }
}

void RouteChecker::NavTools(const Where& where, const shell::ZavItemPtr& item) {
    if (!item->toolbarUnit || item->toolbarUnit->size() != 5) return;
    const std::vector<std::string>& tools = *item->toolbarUnit;
    for (size_t i = 0; i < tools.size(); ++i) {
        const std::string& tool = tools[i];
        if (tool.empty()) continue;
        if (i == 2) {
            if (tool == "HomeTitle" && !m_layout.hometitle)
                Miss(where, "the bar's title names the tool item \"HomeTitle\", which is missing");
            continue;
        }
        const auto images = shell::ZavFrameViewController::ToolImages(tool);
        if (!images) {
            Miss(where, "no bar button " + Quoted(tool));
            continue;
        }
        SkinImage(where + " [" + tool + "]", "NavBar", images->first);
        SkinImage(where + " [" + tool + "]", "NavBar", images->second);
    }
}

// ---- Pages and menus ------------------------------------------------------------

void RouteChecker::CheckLayout() {
    if (m_layout.frameItems.empty()) Miss("UIConfig.xml", "no tab");
    for (const shell::ZavItemPtr& item : m_layout.frameItems) {
        const Where where = Under("", item);
        TabImage(where, item->image);
        if (item->templateName == "ViewLayout") {
            Screen(where, "SettingViewController");
            SettingsRows(where, item);
        } else if (item->templateName == "Custom") {
            Screen(where, item->runTag);
        } else {
            Screen(where, "ZavFrameViewController");
            FramePage(where, item);
        }
    }
    if (m_layout.grzxGroupInfoArray) {
        Screen("drawer", "ZavAccountCenterViewController");
        DrawerRows("drawer", m_layout.grzxGroupInfoArray);
    }
    if (m_layout.grzxBottomParentItem) {
        Screen("drawer > settings", "SettingViewController");
        SettingsRows("drawer > settings", m_layout.grzxBottomParentItem);
    }
    MoreMenus();
    OpenItems();
}

void RouteChecker::FramePage(const Where& where, const shell::ZavItemPtr& item) {
    // A page frame of the client's own table, its pages made as the client
    // makes them; what each child's page asked the table for is noted.
    shell::ScreenRequest request;
    request.key = "ZavFrameViewController";
    request.item = item;
    std::shared_ptr<ui::ViewController> made = m_client.screens().Make(request);
    auto* frame = dynamic_cast<shell::ZavFrameViewController*>(made.get());
    if (!frame) return Miss(where, "the page frame was not made");
    const std::vector<shell::ScreenRequest> asked = Asked([frame] { frame->view(); });
    NavTools(where, item);
    auto askedFor = [&asked](const shell::ZavItemPtr& child) {
        std::vector<shell::ScreenRequest> mine;
        for (const shell::ScreenRequest& r : asked)
            if (r.item == child) mine.push_back(r);
        return mine;
    };
    auto check = [&](const Where& at, const shell::ZavItemPtr& child, bool hasPage) {
        const std::vector<shell::ScreenRequest> mine = askedFor(child);
        if (!hasPage && mine.empty())
            Miss(at, "no page: the frame makes none for Template " + Quoted(child->templateName) +
                         ", Type " + Quoted(child->type) + ", RunTag " + Quoted(child->runTag));
        for (const shell::ScreenRequest& r : mine) Screen(at, r.key);
        FollowPage(at, child, mine);
    };
    if (item->templateName != "FrameSec")
        return check(where, item, frame->singlePage().vc != nullptr);
    const auto& children = item->childItems;
    const auto& pages = frame->subPages();
    for (size_t i = 0; i < children.size(); ++i) {
        const Where at = Under(where, children[i]);
        NavTools(at, children[i]);
        check(at, children[i], i < pages.size() && pages[i].vc != nullptr);
    }
}

void RouteChecker::FollowPage(const Where& where, const shell::ZavItemPtr& item,
                              const std::vector<shell::ScreenRequest>& asked) {
    for (const shell::ScreenRequest& r : asked) {
        if (r.key == "ZavTabViewController") {
            TabPage(where, item);
        } else if (r.key == "ZavViewLayoutController") {
            LayoutGrid(where, item);
        } else if (r.key == "VovUruroMenuViewController") {
            TradeMenu(where, item, uint32_t(r.params["hostType"].IntegerValue()));
        } else if (r.key == "ZavZXMainPageViewController") {
            // The news screen's tabs: the tab file and each tab's page.
            NewsTabs(where);
        } else if (r.key == "ZavZXListViewController" && item->type == "LocalURL") {
            // A page of the web application, by its path under the caches
            // folder where the pack is unpacked.
            const std::string url = FilePart(r.params["url"].StringValue());
            if (!fs::is_regular_file(url)) Miss(where, "no page " + url);
        }
    }
}

void RouteChecker::TabPage(const Where& where, const shell::ZavItemPtr& item) {
    auto strip = std::make_shared<shell::ZavTabViewController>(m_locator, item, &m_layout);
    Asked([&strip] { strip->view(); });
    for (const shell::ZavItemPtr& child : item->childItems) {
        const Where at = Under(where, child);
        if (child->runTag == "ZDYTabEdit") {
            // The column editor's "more" button.
            SkinImage(at, "ZavController_Resource", "more");
            SkinImage(at, "ZavController_Resource", "more40");
            continue;
        }
        if (child->runTag == "HqZones") Zones(at, child);
        if (child->type == "LocalURL") WebPage(at, child->runTag);
        const auto& shown = strip->shownItems();
        const auto it = std::find(shown.begin(), shown.end(), child);
        if (it == shown.end()) continue;
        std::shared_ptr<shell::ZavScrollBaseCell> cell;
        const std::vector<shell::ScreenRequest> asked =
            Asked([&] { cell = strip->scrollBaseVC(*strip, size_t(it - shown.begin())); });
        for (const shell::ScreenRequest& r : asked) Screen(at, r.key);
        if ((!cell || !cell->cellVC) && asked.empty())
            Miss(at, "no page: the tab page makes none for RunTag " + Quoted(child->runTag) +
                         ", Type " + Quoted(child->type));
    }
}

void RouteChecker::LayoutGrid(const Where& where, const shell::ZavItemPtr& item) {
    for (const shell::ZavItemPtr& group : item->childItems) {
        if (group->templateName != "Grid") continue;
        const Where groupAt = Under(where, group);
        for (const shell::ZavItemPtr& button : group->childItems) {
            const Where at = Under(groupAt, button);
            SkinImage(at, "ZavController_Resource", button->image);
            shell::ZavItemPtr tool = m_layout.GetToolItem(button->runTag);
            if (!tool) {
                Miss(at, "no tool item " + Quoted(button->runTag));
                continue;
            }
            const std::string first = RunParam(button, "FirstItem");
            const long index = first.empty() ? 0 : std::strtol(first.c_str(), nullptr, 10);
            if (index < 0 || size_t(index) >= tool->childItems.size())
                Miss(at, "FirstItem " + first + " is no tab of the tool item " +
                             Quoted(button->runTag));
            if (m_toolsSeen.insert(tool->itemID).second) TabPage(Under("tool", tool), tool);
        }
    }
}

void RouteChecker::TradeMenu(const Where& where, const shell::ZavItemPtr& item, uint32_t hostType) {
    for (const shell::ZavItemPtr& group : item->childItems) {
        const Where groupAt = Under(where, group);
        if (group->templateName == "Grid") {
            // A grid hands on a copy of its entry without the template.
            for (const shell::ZavItemPtr& entry : group->childItems)
                TradeEntry(Under(groupAt, entry), entry, hostType, true);
        } else if (group->templateName == "ListView") {
            for (const shell::ZavItemPtr& row : group->childItems) {
                if (row->templateName == "ChildGridView") {
                    for (const shell::ZavItemPtr& entry : row->childItems)
                        TradeEntry(Under(Under(groupAt, row), entry), entry, hostType, false);
                } else {
                    TradeEntry(Under(groupAt, row), row, hostType, false);
                }
            }
        }
    }
}

void RouteChecker::TradeEntry(const Where& where, const shell::ZavItemPtr& entry, uint32_t hostType,
                              bool gridCopy) {
    SkinImage(where, "ZavJyCoreV2_Resource", entry->image);
    if (!gridCopy && entry->templateName == "ViewLayout") return TradeMenu(where, entry, hostType);
    if (entry->type == "Native") return TradeCode(where, entry, hostType);
    if (entry->type == "JyURL") return WebPage(where, entry->runTag);
    if (entry->type == "NetURL") return Screen(where, "ZavZXListViewController");
    if (entry->type == "Tool") return TradeTool(where, entry->runTag, hostType);
    Miss(where, "the trade menu opens nothing for Type " + Quoted(entry->type));
}

void RouteChecker::TradeCode(const Where& where, const shell::ZavItemPtr& entry,
                             uint32_t hostType) {
    if (entry->runTag == "TXQQVIEW") {
        if (RunParam(entry, "ZQDM").empty()) Miss(where, "names no underlying (ZQDM)");
        return Message(where, {{"MSGTYPE", "TXQQVIEW"}, {"PARAM0", entry->title}});
    }
    const trade::CodeAction action = trade::ActionOfCode(entry->runTag, entry->title, hostType);
    switch (action.kind) {
        case trade::CodeAction::Kind::kFactory:
            return TradeFactory(where, action.factoryName, action.factoryCode, hostType,
                                action.extra ? &*action.extra : nullptr);
        case trade::CodeAction::Kind::kTransferTabs:
        case trade::CodeAction::Kind::kContainer:
            return;
        case trade::CodeAction::Kind::kNothing:
            return Miss(where,
                        "the trade menu opens nothing for the code " + Quoted(entry->runTag));
    }
}

void RouteChecker::TradeFactory(const Where& where, const std::string& name,
                                const std::string& code, uint32_t hostType,
                                const platform::Dictionary* extra) {
    auto screen = trade::VovUruroPluginPlus_V2::CreateTradePluginPlusController(
        name, code, &m_locator, hostType,
        extra ? std::optional<platform::Dictionary>(*extra) : std::nullopt);
    if (!screen) Miss(where, "the trade screen factory makes nothing for the code " + Quoted(code));
}

void RouteChecker::TradeTool(const Where& where, const std::string& toolID, uint32_t hostType) {
    shell::ZavItemPtr tool = m_layout.GetToolItem(toolID);
    if (!tool) return Miss(where, "no tool item " + Quoted(toolID));
    const bool home = toolID == "StockTool" || toolID == "CreditTool";
    for (const shell::ZavItemPtr& tab : tool->childItems) {
        const Where at = Under(Under(where, tool), tab);
        if (!home) {
            const platform::Dictionary extra{{"HaveMenu", true}};
            TradeFactory(at, tab->title, tab->runTag, hostType, &extra);
        } else if (tab->type == "JyURL") {
            WebPage(at, tab->runTag);
        } else if (!IsOrderTab(tab->itemID)) {
            Miss(at, "the trade home shows an empty page: neither an order tab nor a trade page");
        }
    }
}

void RouteChecker::SettingsRows(const Where& where, const shell::ZavItemPtr& parent) {
    for (const shell::ZavItemPtr& section : parent->childItems) {
        const Where sectionAt = Under(where, section);
        for (const shell::ZavItemPtr& row : section->childItems) {
            const Where at = Under(sectionAt, row);
            const std::string& code = row->itemID;
            if (IsOwnRow(code)) continue;
            const std::string in =
                shell::SettingViewController::RouteKeyOf(code, true, false, false);
            const std::string out =
                shell::SettingViewController::RouteKeyOf(code, false, false, false);
            if (!in.empty() || !out.empty()) {
                if (!in.empty()) ClassKey(at, in);
                if (!out.empty() && out != in) ClassKey(at, out);
                continue;
            }
            // A row of another code opens by its template and type.
            if (row->templateName == "ViewLayout") {
                SettingsRows(at, row);
            } else if (row->type == "Native") {
                Screen(at, row->runTag);
            } else if (row->type == "NetURL" || row->type == "LocalURL") {
                Screen(at, "ZavFindDetailViewController");
                if (row->type == "LocalURL") WebPage(at, row->runTag);
            } else {
                Miss(at, "the settings page opens nothing for the row " + Quoted(code));
            }
        }
    }
}

void RouteChecker::DrawerRows(const Where& where, const shell::ZavItemPtr& parent) {
    for (const shell::ZavItemPtr& section : parent->childItems) {
        const Where sectionAt = Under(where, section);
        for (const shell::ZavItemPtr& row : section->childItems) {
            const Where at = Under(sectionAt, row);
            const std::string& code = row->itemID;
            if (IsOwnRow(code)) continue;
            // The drawer's codes open the keys the settings page's do; a
            // row of another code opens the one-account login.
            const std::string key =
                shell::SettingViewController::RouteKeyOf(code, true, false, false);
            if (key.empty())
                Miss(at, "the drawer knows no row code " + Quoted(code));
            else
                ClassKey(at, key);
        }
    }
}

void RouteChecker::MoreMenus() {
    for (const shell::ZavItemPtr& entry : m_layout.ggMoreTool)
        if (!quotes::ZavNewGGViewController::IsMenuItem(entry->itemID))
            Miss(Under("tool GGMore", entry), "the stock page's more-menu has no row for it");
    // The message and news pages' menus: their pages are still to come.
    if (!m_layout.xxMoreTool.empty()) Screen("tool XXMore", "ZavMessageDetailExtendViewController");
    if (!m_layout.zxMoreTool.empty() || !m_layout.twMoreTool.empty())
        Screen("tool ZXMore", "ZavZXDetailViewController");
}

void RouteChecker::OpenItems() {
    // The new-share calendar opens its two trade pages by these IDs; the
    // item's RunParam, when set, is the page.
    const std::pair<const char*, const char*> kNewSharePages[] = {
        {"XGRL_XGSG", "jyhtml/works/xgsg/xgsg.html"},
        {"XGRL_ZQCX", "jyhtml/works/xgsg/xgzqcx.html"}};
    for (const shell::ZavItemPtr& item : m_layout.openItems) {
        const Where at = Under("SecViewDef", item);
        bool known = false;
        for (const auto& [id, page] : kNewSharePages) {
            if (item->itemID != id) continue;
            known = true;
            WebPage(at, item->preParam.empty() ? page : item->preParam);
        }
        if (!known) Miss(at, "no screen opens the page of this ID");
    }
}

}  // namespace routecheck
