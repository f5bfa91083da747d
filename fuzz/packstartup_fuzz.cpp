// The files of the configuration pack the client reads at start-up, on any
// bytes: the first byte chooses the file (the frame's layout, the tab state,
// the shell's settings, the installed pack's version record, the firm's
// settings, the broker list, the market class table), the rest is its
// content. Every reader must end without reading past a buffer, and the
// layout's items must form a tree: each child names its parent, and no
// item is its own ancestor.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "broker_config.h"
#include "client_ui_settings.h"
#include "config_pack.h"
#include "files/folders.h"
#include "market_class_table.h"
#include "pack_scratch.h"
#include "ui_layout_model.h"
#include "zav_qs_cfg.h"

namespace {

void Check(bool holds) {
    if (!holds) abort();
}

void CheckTree(const shell::ZavItemPtr& item, std::set<const shell::ZavItemInfo*>& path) {
    if (!item) return;
    Check(path.insert(item.get()).second);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 7) {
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
            break;
        }
    }
    return 0;
}
