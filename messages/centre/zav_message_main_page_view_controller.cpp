#include "zav_message_main_page_view_controller.h"

#include "zav_qs_cfg.h"

namespace messages {
namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace

std::vector<FixedTab> FixedTabsFromSetting(const std::optional<std::string>& value) {
    if (!value) return ZavMessageCenterExViewController::DefaultFixedTabs();
    std::vector<FixedTab> tabs;
    for (const std::string& part : Split(*value, ';')) {
        const std::vector<std::string> pieces = Split(part, ':');
        if (pieces.size() == 2) tabs.emplace_back(pieces[0], pieces[1]);
    }
    return tabs;
}

ZavMessageMainPageViewController::ZavMessageMainPageViewController(
    core::ZAVCoreSDKDelegate* locator)
    : ZavMessageCenterExViewController(locator,
                                       FixedTabsFromSetting(ZavQsCfg::SharedInstance().GetValue(
                                           "Frame", "XXZXTABARRAY", IXTextEncoding::kGb18030))) {}

}  // namespace messages
