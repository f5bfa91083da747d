#include "find_page_records.h"

#include <algorithm>
#include <string_view>

#include "config_xml.h"
#include "date/calendar.h"
#include "date/date_formatter.h"
#include "log/system_log.h"
#include "text/text_encoding.h"
#include "ui_layout_model.h"

namespace shell {
namespace {

uint32_t GetU32(const platform::Data& d, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(d[at + size_t(i)]) << (8 * i);
    return v;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The piece after the first ":" of a text, the empty text without one.
std::string SecondPiece(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return {};
    std::string_view rest = text.substr(colon + 1);
    return std::string(rest.substr(0, rest.find(':')));
}

}  // namespace

bool IsNewFindFeature(const std::string& runParam, double now) {
    std::vector<std::string> parts = SplitText(runParam, ';');
    if (runParam.empty() || parts.size() < 2) return false;
    const std::string date = SecondPiece(parts[0]);
    const int64_t days = platform::TextIntegerValue(SecondPiece(parts[1]));
    const platform::Calendar gmt = platform::Calendar::WithGmtOffset(0);
    std::optional<double> release = platform::DateFormatter("yyyyMMdd", gmt).DateFromString(date);
    if (!release) return false;
    return gmt.DaysBetween(*release, now) <= days;
}

std::optional<FindPageAnswer> ReadFindPageAnswer(const platform::Data& data, double now) {
    FindPageAnswer read;
    // The length at offset 4 counts only as far as the bytes that arrived.
    const size_t n = data.size() < 8 ? 0 : std::min<size_t>(GetU32(data, 4), data.size() - 8);
    if (n == 0) {
        read.unreadable = true;
        return read;
    }
    if (n < GetU32(data, 4))
        platform::SystemLogf("find: answer announces %u text bytes, %zu arrived", GetU32(data, 4),
                             n);
    platform::TextConversion decoded = platform::Gb18030ToUtf8(
        std::string_view(reinterpret_cast<const char*>(data.data()) + 8, n));
    if (!decoded || decoded.text.empty()) return std::nullopt;
    std::string text = std::move(decoded.text);
    ReplaceAll(text, "gb2312", "UTF-8");
    ReplaceAll(text, "GB2312", "UTF-8");

    core::ConfigXmlDocument doc;
    doc.Parse(text);
    for (const core::XmlElement& root : doc.Select("/Items")) {
        read.itemID = root.GetAttributeStringValue("ID");
        read.title = root.GetAttributeStringValue("Title");
        if (read.itemID != kFindPageID) continue;
        read.found = true;
        for (const core::XmlElement& item : root.Select("./Item")) {
            FindFeature feature;
            feature.itemID = item.GetAttributeStringValue("ID");
            feature.imageName = item.GetAttributeStringValue("Image");
            feature.title = item.GetAttributeStringValue("Title");
            feature.type = item.GetAttributeStringValue("Type");
            feature.runTag = item.GetAttributeStringValue("RunTag");
            feature.hidden = item.GetAttrbuteBoolValue("HideFlag");
            feature.runParam = item.GetAttributeStringValue("RunParam");
            feature.isNew = IsNewFindFeature(feature.runParam, now);
            read.features.push_back(std::move(feature));
        }
        break;
    }
    return read;
}

}  // namespace shell
