// The files of the configuration pack the client reads at start-up, on any
// bytes: the first byte chooses the file (the frame's layout, the tab state,
// the shell's settings, the installed pack's version record, the firm's
// settings, the broker list, the market class table, the pack's list of its
// files, the trading-session table), the rest is its content. Every reader
// must end without reading past a buffer, and the layout's items must form
// a tree: each child names its parent, and no item is its own ancestor;
// each item's run parameters are looked up as the pages and menus do.
// Upgrades replace these files from the server, so each is read by every
// reader the client has for it: the broker list by the classic trade
// layer, the trade core and the branch map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "branch_map.h"
#include "broker_config.h"
#include "client_ui_settings.h"
#include "config_pack.h"
#include "files/folders.h"
#include "market_class_table.h"
#include "pack_file_list.h"
#include "pack_scratch.h"
#include "run_param.h"
#include "trade_account_registry.h"
#include "trade_features.h"
#include "tradetime_table.h"
#include "ui_layout_model.h"
#include "zav_qs_cfg.h"

namespace {

void Check(bool holds) {
    if (!holds) abort();
}

// The run parameters the pages and menus look up: a value found holds
// neither separator, and its number is read wherever it is found.
void CheckRunParams(const std::string& runParam) {
    for (const char* key : {"ColNum", "FirstItem", "ShowTitle", "Funid", "NoEncodeURL", "ZQDM",
                            "ZQSETCODE", "DATE"}) {
        const std::optional<std::string> value = core::GetRunParamValue(key, runParam);
        Check(!value || value->find_first_of(";:") == std::string::npos);
        Check(core::GetRunParamInteger(key, runParam).has_value() == value.has_value());
    }
}

void CheckTree(const shell::ZavItemPtr& item, std::set<const shell::ZavItemInfo*>& path) {
    if (!item) return;
    Check(path.insert(item.get()).second);
    CheckRunParams(item->preParam);
    for (const shell::ZavItemPtr& child : item->childItems) {
        if (!child) continue;
        Check(child->parentItem.lock() == item);
        CheckTree(child, path);
    }
    path.erase(item.get());
}

void CheckItems(const std::vector<shell::ZavItemPtr>& items) {
    for (const shell::ZavItemPtr& item : items) {
        std::set<const shell::ZavItemInfo*> path;
        CheckTree(item, path);
    }
}

// The broker list as the trade core and the branch map read it; the trade
// features answer for the branch ids and broker ids it names.
void BrokerList(std::string_view content) {
    trade::TradeAccountRegistry registry;
    std::vector<int> qsids = {0};
    if (registry.LoadTradeXMLText(content)) {
        Check(!registry.jyqsinfos().empty());
        for (const trade::JYQSInfo& broker : registry.jyqsinfos()) {
            Check(registry.GetQSInfo(broker.qsid) != nullptr);
            if (qsids.size() < 4) qsids.push_back(int(broker.qsid));
        }
    }
    trade::Tradeccf features;
    features.loadTradeccf();
    const std::string path = packscratch::Home("jycfg/eTrade.xml");
    BranchMap map = {};
    for (const int qsid : qsids) {
        if (!LoadBranchMap(path.c_str(), map, qsid)) continue;
        Check(map.dwEntryCount <= BRANCHMAP_MAX_ENTRIES);
        for (DWORD i = 0; i < map.dwEntryCount; ++i)
            Check(map.ranges[i].dwCount <= BRANCHMAP_MAX_RANGES);
        for (const char* account : {"0", "12345678", "999999999999999", "-1"}) {
            const int id = FindBranchIDByAccount(map, account);
            Check(id >= -1 && id <= 0xFFFF);
            features.GetGsType(std::to_string(id));
            features.IsZyckgpdm(account);
        }
    }
}

// The pack's list of its files: every entry a plain path under home/ with a
// digest of 32 lowercase hexadecimal digits.
void FileList(std::string_view content) {
    std::string why;
    const auto entries = core::ParsePackFileList(content, &why);
    if (!entries) {
        Check(!why.empty());
        return;
    }
    for (const core::PackFileEntry& entry : *entries) {
        Check(entry.path.rfind("home/", 0) == 0);
        Check(entry.path.find("/../") == std::string::npos && entry.path.back() != '/');
        Check(entry.md5.size() == 32);
    }
}

// The trading-session table: every entry found has terminated names, a
// session count within the table's, and minute indexes within the day.
void SessionTable() {
    const std::string home = packscratch::Home("");
    CTradeTimeTable table;
    if (!table.Load(home.c_str())) return;
    for (int setcode = -1; setcode < 80; ++setcode) {
        for (const char* code : {"", "600000", "IF2406", "00700"}) {
            const TradeTimeEntry* entry = table.Find(setcode, code);
            Check(entry != nullptr);
            Check(memchr(entry->szMarkets, 0, sizeof(entry->szMarkets)) != nullptr);
            Check(memchr(entry->szPattern, 0, sizeof(entry->szPattern)) != nullptr);
            Check(entry->wSessionCount <= TRADETIME_SESSIONS);
            for (int t = 0; t < 2 * 1440; t += 97) CTradeTimeTable::MinuteOfSessions(entry, t);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 9) {
        case 0: {
            packscratch::Write(packscratch::Home("syscfg/UIConfig.xml"), content);
            const shell::FrameConfigInfo layout;
            CheckItems(layout.frameItems);
            CheckItems(layout.marketArray);
            CheckItems(layout.toolItems);
            CheckItems(layout.openItems);
            for (const auto& info : layout.tabinfoArray) {
                (void)layout.GetOpenItem(info.itemID);
                (void)layout.GetToolItem(info.itemID);
                (void)layout.getTabPersistents(info.itemID);
            }
            break;
        }
        case 1: {
            packscratch::Write(packscratch::Home("user/tabPersistent.plist"), content);
            shell::FrameConfigInfo layout;
            (void)layout.getTabPersistents("HQ");
            break;
        }
        case 2: {
            packscratch::Write(packscratch::Home("controllercustomsetting.plist"), content);
            const shell::ControllerCustomSetting settings;
            (void)settings;
            break;
        }
        case 3: {
            packscratch::Write(packscratch::Home("syscfg/version.plist"), content);
            const std::string caches = platform::Folders::Caches();
            (void)shell::HasInstalledPack(caches);
            (void)shell::IsSecondPackInstalled(caches);
            (void)shell::IsPackCurrent(caches, "1.0.0");
            break;
        }
        case 4: {
            packscratch::Write(packscratch::Home("syscfg/qscfg.ini"), content);
            const ZavQsCfg& cfg = ZavQsCfg::SharedInstance();
            for (const char* key : {"VERIFY01", "URL", "NAME"}) {
                for (const IXTextEncoding encoding :
                     {IXTextEncoding::kUtf8, IXTextEncoding::kGb18030}) {
                    if (const auto value = cfg.GetValue("Frame", key, encoding))
                        Check(!value->empty());
                }
            }
            break;
        }
        case 5: {
            packscratch::Write(packscratch::Home("jycfg/eTrade.xml"), content);
            trade::QsConfig brokers;
            brokers.loadjyconfigText(content);
            BrokerList(content);
            break;
        }
        case 6: {
            packscratch::Write(packscratch::Home("jycfg/scinfo2.ini"), content);
            trade::ScInfo classes;
            classes.loadScInfos("");
            if (const auto rows = trade::ParseMarketClassText(content)) {
                for (const char* code : {"600000", "000001", "1"}) {
                    const int32_t found = trade::FindMarketClass(*rows, code, -1);
                    Check(found >= -1 && found < int32_t(rows->size()));
                }
            }
            trade::TradeAccountRegistry registry;
            if (registry.LoadSCinfoText(content)) {
                const trade::ScStrucInfo* info = registry.GetScStructInfo("600000", 1);
                Check(info == nullptr || registry.GetNowSC("600000", 1) >= 0);
            }
            break;
        }
        case 7: {
            packscratch::Write(packscratch::Home("syscfg/packfiles.txt"), content);
            FileList(content);
            break;
        }
        case 8: {
            packscratch::Write(packscratch::Home("syscfg/" TRADETIME_FILE), content);
            SessionTable();
            break;
        }
    }
    return 0;
}
