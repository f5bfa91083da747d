// The news tabs of the local web application: the file
// home/webApp/app/mainhtml/zxinfo/zxinfo.xml lists them as "webtab"
// elements of a "ProfileOfSystem" element, in tab order, each with its
// name, web address and whether it is hidden or fixed. The news screen
// reads it at start and writes it back after every edit of the tabs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace messages {

struct NewsTabs {
    std::vector<std::string> shown;                             // in menu order
    std::vector<std::string> fixed;                             // not offered to the editor
    std::vector<std::string> hidden;                            // not shown
    std::map<std::string, std::string, std::less<>> addresses;  // name to web address

    // The result of the column editor: the fixed tabs in their order, then
    // the editor's shown list; its hidden list.
    void ApplyEdit(const std::vector<std::string>& editorShown,
                   const std::vector<std::string>& editorHidden);
    // What the editor is offered: the shown tabs less the fixed ones.
    std::vector<std::string> EditableShown() const;
};

// The tabs of a file's text (UTF-8; a declaration naming "gb2312" is read
// as UTF-8). Only the last "ProfileOfSystem" gives the lists; the
// addresses of every one are kept. No tabs for a text that is no document.
NewsTabs ReadNewsTabs(std::string_view text);
// The tabs of the file; no tabs when it is missing or unreadable.
NewsTabs LoadNewsTabs(const std::string& path);

// The file's text: the shown tabs, then the hidden ones, each with
// "name", "hideflag", "fixflag", "order", "originorder" and "weburl".
std::string WriteNewsTabs(const NewsTabs& tabs);
// Writes the file in place (atomically); false when it could not.
bool SaveNewsTabs(const std::string& path, const NewsTabs& tabs);

}  // namespace messages
