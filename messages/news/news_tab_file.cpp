// Reading and writing the news tab file.
#include "news_tab_file.h"

#include <algorithm>

#include "config_xml.h"
#include "files/atomic_file.h"
#include "log/system_log.h"
#include "markup_text.h"
#include "text/text_encoding.h"

namespace messages {
namespace {

bool Contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

void NewsTabs::ApplyEdit(const std::vector<std::string>& editorShown,
                         const std::vector<std::string>& editorHidden) {
    shown = fixed;
    shown.insert(shown.end(), editorShown.begin(), editorShown.end());
    hidden = editorHidden;
}

std::vector<std::string> NewsTabs::EditableShown() const {
    std::vector<std::string> out;
    for (const std::string& title : shown)
        if (!Contains(fixed, title)) out.push_back(title);
    return out;
}

NewsTabs ReadNewsTabs(std::string_view text) {
    NewsTabs tabs;
    if (!platform::IsValidUtf8(text)) return tabs;
    // The files name their encoding "gb2312" but are kept in UTF-8.
    std::string utf8(text);
    ReplaceEvery(utf8, "gb2312", "UTF-8");
    ReplaceEvery(utf8, "GB2312", "UTF-8");
    core::ConfigXmlDocument document;
    if (!document.Parse(utf8)) return tabs;
    for (const core::XmlElement& profile : document.Select("//ProfileOfSystem")) {
        tabs.shown.clear();
        tabs.fixed.clear();
        tabs.hidden.clear();
        for (const core::XmlElement& tab : profile.Select("./webtab")) {
            const std::string name = tab.GetAttributeStringValue("name");
            tabs.addresses[name] = tab.GetAttributeStringValue("weburl");
            if (core::LeadingInt32(tab.GetAttributeStringValue("hideflag")) != 0)
                tabs.hidden.push_back(name);
            else
                tabs.shown.push_back(name);
            if (core::LeadingInt32(tab.GetAttributeStringValue("fixflag")) == 1)
                tabs.fixed.push_back(name);
        }
    }
    return tabs;
}

NewsTabs LoadNewsTabs(const std::string& path) {
    const std::optional<std::string> text = platform::ReadWholeFile(path);
    return text ? ReadNewsTabs(*text) : NewsTabs{};
}

std::string WriteNewsTabs(const NewsTabs& tabs) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProfileOfSystem>";
    int order = 0;
    auto write = [&](const std::string& name, bool hidden) {
        ++order;
        const auto address = tabs.addresses.find(name);
        xml += "<webtab name=\"" + MarkupEscaped(name) + "\" hideflag=\"" + (hidden ? "1" : "0") +
               "\" fixflag=\"" + (Contains(tabs.fixed, name) ? "1" : "0") + "\" order=\"" +
               std::to_string(order) + "\" originorder=\"" + std::to_string(order) +
               "\" weburl=\"" +
               MarkupEscaped(address == tabs.addresses.end() ? std::string() : address->second) +
               "\"/>";
    };
    for (const std::string& name : tabs.shown) write(name, false);
    for (const std::string& name : tabs.hidden) write(name, true);
    xml += "</ProfileOfSystem>\n";
    return xml;
}

bool SaveNewsTabs(const std::string& path, const NewsTabs& tabs) {
    if (!platform::WriteFileAtomically(path, WriteNewsTabs(tabs))) return false;
    platform::SystemLog("Write zxinfo.xml success!");
    return true;
}

}  // namespace messages
