// The information records behind the JSON quote requests: F10 titles and
// text, information titles, pieces of information files and XML blocks.
// Every text is invented from the security and the day: its F10 document
// (f10_document.h), thirty announcements a security ("info/<code>/<n>.txt"),
// and one block list. File names come from the client and only ever pick
// one of these generated texts: nothing is read from disk.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "f10_document.h"
#include "loopback/exchange_time.h"
#include "market_records.h"

namespace loopback {
namespace {

constexpr char kAnnouncementGbk[] = "\xD1\xF9\xB1\xBE\xB9\xAB\xB8\xE6";  // 样本公告
constexpr char kNewsGbk[] = "\xD1\xF9\xB1\xBE\xD7\xCA\xD1\xB6";          // 样本资讯
constexpr int kAnnouncements = 30;

// The find page's feature list, "find/findcfg.xml": GBK XML text of a root
// "Items" (the page's ID and title) with one "Item" per feature (ID, icon
// name, title, type, the local page it opens, hide flag and RunParam, whose
// first two entries give a release date and the days it counts as new).
constexpr char kFindConfigName[] = "find/findcfg.xml";
constexpr char kFindConfigGbk[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
    "<Items ID=\"SERV_JH\" Title=\"\xB7\xA2\xCF\xD6\">\n"
    "<Item ID=\"find_news\" Image=\"find_news\" Title=\"\xD2\xAA\xCE\xC5\" Type=\"LocalURL\" "
    "RunTag=\"news.html\" HideFlag=\"0\" RunParam=\"\"/>\n"
    "<Item ID=\"find_calendar\" Image=\"find_calendar\" Title=\"\xCD\xB6\xD7\xCA\xC8\xD5\xC0\xFA\" "
    "Type=\"LocalURL\" RunTag=\"notice.html\" HideFlag=\"0\" "
    "RunParam=\"Date:20261201;Days:3650\"/>\n"
    "<Item ID=\"find_school\" Image=\"find_school\" Title=\"\xCD\xB6\xD7\xCA\xD1\xA7\xCC\xC3\" "
    "Type=\"LocalURL\" RunTag=\"help.html\" HideFlag=\"0\" RunParam=\"\"/>\n"
    "<Item ID=\"find_data\" Image=\"find_data\" Title=\"\xCA\xFD\xBE\xDD\xD6\xD0\xD0\xC4\" "
    "Type=\"LocalURL\" RunTag=\"overview.html\" HideFlag=\"0\" RunParam=\"\"/>\n"
    "<Item ID=\"find_tools\" Image=\"find_tools\" Title=\"\xB9\xA4\xBE\xDF\xCF\xE4\" "
    "Type=\"LocalURL\" RunTag=\"about.html\" HideFlag=\"0\" RunParam=\"\"/>\n"
    "</Items>\n";
constexpr size_t kLargestText = 30000;

void RecordsAppend(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

Bytes TextBytes(const std::string& text) {
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// The security of a record whose market is 16 bits at `market_at` and code a
// field of `field` bytes at `code_at`.
const Security* Named(const MarketModel& model, const Bytes& request, size_t size, size_t market_at,
                      size_t code_at, size_t field) {
    if (request.size() < size) return nullptr;
    return model.Find(ByteReader(request).U16At(market_at), FieldText(request, code_at, field));
}

std::string AnnouncementName(const Security& s, int n) {
    return "info/" + s.code + "/" + std::to_string(n) + ".txt";
}

std::string AnnouncementTitle(const Security& s, int n) {
    return std::string(kAnnouncementGbk) + " " + s.code + " " + std::to_string(n);
}

std::string AnnouncementText(const Security& s, int n) {
    std::string text = AnnouncementTitle(s, n) + "\r\n";
    for (int line = 0; line < 10 + n % 7; ++line)
        text += s.code + " " + std::to_string(n) + "." + std::to_string(line + 1) +
                ": loopback announcement text\r\n";
    return text;
}

// When announcement n (1 the newest) of a security came out: every eight
// hours back from the time, on the hour, so that none lies ahead of the
// market's now and about three fall on a day.
ExchangeTime AnnouncementTime(int64_t wall_millis, int n) {
    return ExchangeTimeAt((wall_millis / 3600000 - 8LL * n) * 3600000);
}

// The announcements a security's notice page lists.
constexpr int kListedAnnouncements = 10;

}  // namespace

std::vector<Announcement> ListedAnnouncements(const Security& s, int64_t wall_millis) {
    std::vector<Announcement> out;
    for (int n = 1; n <= kListedAnnouncements; ++n)
        out.push_back({n, AnnouncementTime(wall_millis, n).date, AnnouncementTitle(s, n)});
    return out;
}

std::optional<Bytes> F10TitlesAnswer(const MarketModel& model, const Bytes& request,
                                     int64_t wall_millis) {
    const Security* s = Named(model, request, 14, 2, 4, 8);
    if (s == nullptr) return std::nullopt;
    std::vector<F10Section> sections;
    F10Document(*s, ExchangeTimeAt(wall_millis).date, &sections);
    Record head(2);
    head.U16(0, static_cast<uint32_t>(sections.size()));
    Bytes out = head.bytes();
    const std::string path = "f10/" + std::to_string(s->market) + "_" + s->code + ".txt";
    for (const F10Section& sec : sections) {
        Record item(100);
        item.Text(0, 12, sec.title);
        item.Text(12, 80, path);
        item.U32(92, static_cast<uint32_t>(sec.offset));
        item.U32(96, static_cast<uint32_t>(sec.length));
        RecordsAppend(out, item.bytes());
    }
    return out;
}

std::optional<Bytes> F10TextAnswer(const MarketModel& model, const Bytes& request,
                                   int64_t wall_millis) {
    const Security* s = Named(model, request, 104, 2, 4, 8);
    if (s == nullptr) return std::nullopt;
    const std::string doc = F10Document(*s, ExchangeTimeAt(wall_millis).date, nullptr);
    const size_t offset = std::min<size_t>(ByteReader(request).U32At(92), doc.size());
    const size_t length =
        std::min<size_t>({ByteReader(request).U32At(96), doc.size() - offset, kLargestText});
    Record head(12);
    head.U16(0, s->market);
    head.Text(2, 8, s->code);
    head.U16(10, static_cast<uint32_t>(length));
    Bytes out = head.bytes();
    RecordsAppend(out, TextBytes(doc.substr(offset, length)));
    return out;
}

std::optional<Bytes> InfoTitlesAnswer(const MarketModel& model, const Bytes& request,
                                      int64_t wall_millis) {
    const Security* s = Named(model, request, 74, 9, 11, 22);
    if (s == nullptr) return std::nullopt;
    const uint32_t from = ByteReader(request).U32At(3);
    const uint16_t wanted = std::min<uint16_t>(ByteReader(request).U16At(7), 100);
    Record head(10);
    head.U32(0, kAnnouncements);
    head.U32(4, from);
    Bytes items;
    uint16_t n = 0;
    for (uint32_t k = from; k < static_cast<uint32_t>(kAnnouncements) && n < wanted; ++k, ++n) {
        const int number = static_cast<int>(k) + 1;
        Record item(372);
        item.U32(0, s->ordinal * 1000 + static_cast<uint32_t>(number));
        const ExchangeTime published = AnnouncementTime(wall_millis, number);
        item.U32(4, published.date);
        item.U32(8, published.hhmmss);
        item.Text(12, 121, AnnouncementTitle(*s, number));
        item.U8(134, request[44]);  // the type asked for
        item.U8(137, 1);
        item.Text(139, 31, kNewsGbk);
        item.Text(171, 201, AnnouncementName(*s, number));
        RecordsAppend(items, item.bytes());
    }
    head.U16(8, n);
    Bytes out = head.bytes();
    RecordsAppend(out, items);
    return out;
}

std::optional<Bytes> InfoFileAnswer(const MarketModel& model, const Bytes& request, int64_t) {
    if (request.size() < 114) return std::nullopt;
    const uint32_t flag = ByteReader(request).U32At(2);
    const uint32_t pos = ByteReader(request).U32At(6);
    const uint32_t wanted = ByteReader(request).U32At(10);
    const std::string name = FieldText(request, 14, 100);
    // "info/<code>/<n>.txt" of a security the model has, n within the list,
    // or the find page's feature list.
    std::string text = name == kFindConfigName ? kFindConfigGbk : "";
    for (const Security& s : model.securities()) {
        const std::string prefix = "info/" + s.code + "/";
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        for (int n = 1; n <= kAnnouncements && text.empty(); ++n)
            if (name == AnnouncementName(s, n)) text = AnnouncementText(s, n);
        if (!text.empty()) break;
    }
    Record head(8);
    head.U32(0, text.empty() ? 0xFFFFFFFFu : flag);
    const size_t at = std::min<size_t>(pos, text.size());
    const size_t length = std::min<size_t>({wanted, text.size() - at, kLargestText});
    head.U32(4, static_cast<uint32_t>(length));
    Bytes out = head.bytes();
    RecordsAppend(out, TextBytes(text.substr(at, length)));
    return out;
}

namespace {

// The block of the security's announcements ("GSGG"), and of one of them
// ("GSGG" and its number).
constexpr char kAnnouncementBlock[] = "GSGG";

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// The blocks of the F10 document's company profile and financial analysis
// sections, in the document's order.
const char* const kSectionBlocks[] = {"GSGK", "CWFX"};

// The text of an information block of the security: its announcements
// (their number, date and title, newest first), one announcement's text,
// its company profile or financial analysis, or for any other block its
// industry.
std::string BlockText(const Security& s, const std::string& block_id, int64_t wall_millis) {
    for (size_t i = 0; i < std::size(kSectionBlocks); ++i)
        if (block_id == kSectionBlocks[i])
            return F10SectionText(s, ExchangeTimeAt(wall_millis).date, i);
    const std::string prefix = kAnnouncementBlock;
    if (block_id == prefix) {
        std::string xml = "<notices>";
        for (const Announcement& a : ListedAnnouncements(s, wall_millis))
            xml += "<notice n=\"" + std::to_string(a.number) + "\" date=\"" +
                   std::to_string(a.date) + "\" title=\"" + XmlEscaped(a.title_gbk) + "\"/>";
        return xml + "</notices>";
    }
    if (block_id.compare(0, prefix.size(), prefix) == 0) {
        const int n = std::atoi(block_id.c_str() + prefix.size());
        return n >= 1 && n <= kAnnouncements ? AnnouncementText(s, n) : std::string();
    }
    return "<blocks><block id=\"" + std::to_string(s.industry) + "\" code=\"" + s.code +
           "\" industry=\"" + std::to_string(s.industry) + "\"/></blocks>";
}

}  // namespace

std::optional<Bytes> XmlBlockAnswer(const MarketModel& model, const Bytes& request,
                                    int64_t wall_millis) {
    const Security* s = Named(model, request, 49, 2, 4, 22);
    if (s == nullptr) return std::nullopt;
    const std::string block_id = FieldText(request, 28, 21);
    const std::string xml = BlockText(*s, block_id, wall_millis);
    Record head(27);
    head.U8(0, request[26]);
    head.U8(1, request[27]);
    head.Text(2, 21, block_id);
    head.U32(23, static_cast<uint32_t>(xml.size()));
    Bytes out = head.bytes();
    RecordsAppend(out, TextBytes(xml));
    return out;
}

}  // namespace loopback
