#include "ui_layout_model.h"

#include "config_xml.h"
#include "files/atomic_file.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "plist/property_list.h"

namespace shell {

namespace {

constexpr const char kLayoutFile[] = "home/syscfg/UIConfig.xml";
constexpr const char kTabStateFile[] = "home/user/tabPersistent.plist";

std::string Attr(const core::XmlElement& e, std::string_view name) {
    return e.GetAttributeStringValue(name);
}

std::vector<core::XmlElement> ItemsOf(const core::XmlElement& e) { return e.Select("./Item"); }

bool HideFlag(const core::XmlElement& e) { return Attr(e, "HideFlag") == "1"; }

// The texts every page item has, the whole of the personal-centre head.
ZavItemPtr ReadHead(const core::XmlElement& e) {
    auto item = std::make_shared<ZavItemInfo>();
    item->templateName = Attr(e, "Template");
    item->itemID = Attr(e, "ID");
    item->image = Attr(e, "Image");
    item->title = Attr(e, "Title");
    item->subtitle = Attr(e, "subTitle");
    item->type = Attr(e, "Type");
    item->runTag = Attr(e, "RunTag");
    item->tool = Attr(e, "Tool");
    return item;
}

// Every attribute of the item; no parent, no children yet.
ZavItemPtr ReadFully(const core::XmlElement& e) {
    ZavItemPtr item = ReadHead(e);
    item->toolbarUnit = SplitText(item->tool, ',');
    item->tipInfo = Attr(e, "TipInfo");
    item->preIf = Attr(e, "PreIf");
    item->preParam = Attr(e, "RunParam");
    std::string zones = Attr(e, "Zones");
    if (!zones.empty()) item->zones = SplitText(zones, ',');
    item->colorDomain = Attr(e, "ColorDomain");
    item->sizeDomain = Attr(e, "SizeDomain");
    item->imageRight = Attr(e, "ImageRight");
    item->ishide = HideFlag(e);
    return item;
}

// Appends the Item children of an element to the item, at any depth.
void AddChildren(const ZavItemPtr& item, const core::XmlElement& e) {
    for (const core::XmlElement& child : ItemsOf(e)) {
        ZavItemPtr childItem = ReadFully(child);
        childItem->parentItem = item;
        AddChildren(childItem, child);
        item->childItems.push_back(std::move(childItem));
    }
}

ZavItemPtr ReadTree(const core::XmlElement& e) {
    ZavItemPtr item = ReadFully(e);
    AddChildren(item, e);
    return item;
}

FrameControllerInfo ReadBarRecord(const core::XmlElement& e) {
    FrameControllerInfo info;
    info.itemID = Attr(e, "ID");
    info.image = Attr(e, "Image");
    info.title = Attr(e, "Title");
    info.subtitle = Attr(e, "subTitle");
    info.type = Attr(e, "Type");
    info.runTag = Attr(e, "RunTag");
    info.toolDes = SplitText(Attr(e, "Tool"), ',');
    return info;
}

ZavItemPtr ReadMarketEntry(const core::XmlElement& e) {
    auto item = std::make_shared<ZavItemInfo>();
    item->itemID = Attr(e, "ID");
    item->title = Attr(e, "Title");
    item->zones = SplitText(Attr(e, "Zones"), ',');
    item->ishide = HideFlag(e);
    item->runTag = Attr(e, "RunTag");
    return item;
}

// An entry of a trade menu or a more-menu; withImage for the more-menus.
ZavItemPtr ReadToolEntry(const core::XmlElement& e, bool withImage) {
    auto item = std::make_shared<ZavItemInfo>();
    item->itemID = Attr(e, "ID");
    if (withImage) item->image = Attr(e, "Image");
    item->title = Attr(e, "Title");
    item->type = Attr(e, "Type");
    item->runTag = Attr(e, "RunTag");
    item->preIf = Attr(e, "PreIf");
    return item;
}

ZavItemPtr FindByID(const std::vector<ZavItemPtr>& items, std::string_view itemID) {
    for (const ZavItemPtr& item : items) {
        if (item->itemID == itemID) return item;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (;;) {
        size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text = text.substr(at + 1);
    }
}

FrameConfigInfo& FrameConfigInfo::sharedInstance() {
    static FrameConfigInfo* pModel = new FrameConfigInfo();
    return *pModel;
}

FrameConfigInfo::FrameConfigInfo() {
    loadxml();
    loadtabPersistents();
}

void FrameConfigInfo::loadxml() {
    core::ConfigXmlDocument doc;
    if (!doc.LoadFile(core::CachesPath(kLayoutFile))) {
        platform::SystemLog("UI layout: home/syscfg/UIConfig.xml missing or unreadable, no tabs");
        return;
    }
    const std::vector<core::XmlElement> frames = doc.Select("/Root/UI/Nav/Frame/Item");
    for (const core::XmlElement& frame : frames) {
        FrameControllerInfo record = ReadBarRecord(frame);
        if (!record.itemID.empty()) {
            fciDict[record.itemID] = record;
            tabinfoArray.push_back(record);
        }
        if (record.itemID == "HQ") {
            for (const core::XmlElement& child : ItemsOf(frame)) {
                if (Attr(child, "ID") != "SC") continue;
                for (const core::XmlElement& market : ItemsOf(child)) {
                    marketArray.push_back(ReadMarketEntry(market));
                }
            }
            continue;
        }
        for (const core::XmlElement& child : ItemsOf(frame)) {
            FrameControllerInfo childRecord = ReadBarRecord(child);
            if (!childRecord.itemID.empty()) fciDict[childRecord.itemID] = childRecord;
        }
    }

    for (const core::XmlElement& side : doc.Select("/Root/UI/Nav/LeftSide/Item")) {
        std::string id = Attr(side, "ID");
        if (id == "GrzxCenter") {
            grzxGroupInfoArray = ReadTree(side);
        } else if (id == "GrzxHead") {
            grzxHeadParentItem = ReadHead(side);
        } else if (id == "GrzxBottom") {
            grzxBottomParentItem = ReadTree(side);
        }
    }

    const std::pair<const char*, std::vector<ZavItemPtr>*> tradeMenus[] = {
        {"StockTool", &stockTools}, {"CreditTool", &creditTool}};
    const std::pair<const char*, std::vector<ZavItemPtr>*> moreMenus[] = {{"GGMore", &ggMoreTool},
                                                                          {"XXMore", &xxMoreTool},
                                                                          {"ZXMore", &zxMoreTool},
                                                                          {"TWMore", &twMoreTool}};
    for (const core::XmlElement& tool : doc.Select("/Root/UI/Tool/Item")) {
        std::string id = Attr(tool, "ID");
        for (auto& [name, list] : tradeMenus) {
            if (id != name) continue;
            for (const core::XmlElement& e : ItemsOf(tool))
                list->push_back(ReadToolEntry(e, false));
        }
        for (auto& [name, list] : moreMenus) {
            if (id != name) continue;
            for (const core::XmlElement& e : ItemsOf(tool)) list->push_back(ReadToolEntry(e, true));
        }
        if (id == "HomeTitle") {
            auto title = std::make_shared<ZavItemInfo>();
            title->itemID = id;
            title->title = Attr(tool, "Title");
            title->type = Attr(tool, "Type");
            title->templateName = Attr(tool, "Template");
            hometitle = std::move(title);
        }
        toolItems.push_back(ReadTree(tool));
    }

    for (const core::XmlElement& open : doc.Select("/Root/UI/SecViewDef/Item")) {
        openItems.push_back(ReadFully(open));
    }

    for (const core::XmlElement& frame : frames) frameItems.push_back(ReadTree(frame));
}

ZavItemPtr FrameConfigInfo::GetOpenItem(std::string_view itemID) const {
    return FindByID(openItems, itemID);
}

ZavItemPtr FrameConfigInfo::GetToolItem(std::string_view itemID) const {
    return FindByID(toolItems, itemID);
}

std::optional<std::vector<std::string>> FrameConfigInfo::getTabPersistents(
    std::string_view itemID) const {
    if (!tabPersistents) return std::nullopt;
    const platform::Value* pShown = tabPersistents->Find(itemID);
    if (pShown == nullptr || !pShown->IsArray()) return std::nullopt;
    std::vector<std::string> shown;
    for (const platform::Value& id : pShown->Elements()) shown.push_back(id.StringValue());
    return shown;
}

void FrameConfigInfo::setTabPersistents(std::string_view itemID,
                                        const std::vector<std::string>& shown) {
    if (!tabPersistents) tabPersistents.emplace();
    if (itemID.empty() || shown.empty()) return;
    platform::Array ids;
    for (const std::string& id : shown) ids.emplace_back(id);
    tabPersistents->Set(itemID, std::move(ids));
}

bool FrameConfigInfo::flushPersistents() const {
    if (!tabPersistents) return true;
    std::string path = core::CachesPath(kTabStateFile);
    platform::MakeFolders(core::CachesPath("home/user"));
    if (platform::WritePropertyListFile(path, *tabPersistents)) return true;
    platform::SystemLog("UI layout: home/user/tabPersistent.plist not written");
    return false;
}

void FrameConfigInfo::loadtabPersistents() {
    tabPersistents.reset();
    std::optional<platform::Value> file =
        platform::ReadPropertyListFile(core::CachesPath(kTabStateFile));
    if (file && file->IsDictionary()) tabPersistents = file->Dict();
}

}  // namespace shell
