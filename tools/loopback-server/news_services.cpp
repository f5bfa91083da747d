// The news of the loopback server, for the client's news pages:
// "ZX:NewsList" answers a column's articles ({"column": "yw"|"gs"|"sc"|"yb",
// "page": n from 1}, ten a page, three pages a column), or with the column
// "zxg" and "codes" ("<setcode>:<code>" joined by ",") those about the
// self-selected stocks; "ZX:NewsArticle" one article by its id ({"id":
// "yw-7"}); "ZX:NoticeList" ({"codes"}) the self-selected stocks'
// announcements. Every article is invented from the securities table: its
// title, abstract, body and the security it is about; its time lies on the
// market's trading days, the newest near the market clock's now. Answers
// are JSON in GB18030, as every named-service answer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "json_member.h"
#include "market_records.h"
#include "loopback/exchange_time.h"
#include "market_registrations.h"
#include "service_replies.h"
#include "securities.h"
#include "text_convert.h"
#include "trading_days.h"

namespace loopback {
namespace {

constexpr int kPerPage = 10;
constexpr int kPages = 3;

struct Column {
    const char* id;
    const char* name;
    const char* verb;
};
constexpr Column kColumns[] = {{"yw", "要闻", "发布经营简报"},
                               {"gs", "公司", "披露季度业绩"},
                               {"sc", "市场", "成交活跃"},
                               {"yb", "研报", "获研究机构关注"}};

const Column* FindColumn(const std::string& id) {
    for (const Column& c : kColumns)
        if (id == c.id) return &c;
    return nullptr;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// The stocks the articles are about: the table's securities that are no
// index.
const tools::SecurityRow& Subject(int n) {
    static const std::vector<const tools::SecurityRow*> stocks = [] {
        std::vector<const tools::SecurityRow*> out;
        for (const tools::SecurityRow& row : tools::Securities())
            if (!row.index) out.push_back(&row);
        return out;
    }();
    return *stocks[size_t(n) % stocks.size()];
}

struct Article {
    std::string id, title, time, abstract, body;
    const tools::SecurityRow* security = nullptr;
};

// The publication time of article n (1 the newest) of a column whose slots
// are shifted by `shift` minutes: four a trading day at fixed times, the
// newest the last one not after the market clock's now, the older ones
// going back over the market's trading days; "yyyy-MM-dd HH:mm".
std::string ArticleTime(uint32_t shift, int n, int64_t now) {
    static const uint32_t kSlots[] = {16 * 60 + 40, 14 * 60 + 5, 11 * 60 + 20, 8 * 60 + 45};
    const ExchangeTime at = ExchangeTimeAt(now);
    uint32_t date = at.date;
    if (!tools::IsTradingDay(false, date)) date = tools::TradingDaysFrom(false, date, -1);
    size_t slot = 0;
    // Today's slots still to come are not yet published.
    while (date == at.date && slot < std::size(kSlots) && (kSlots[slot] + shift) * 60 > at.seconds)
        ++slot;
    for (int k = 1; k <= n; ++k) {
        if (k > 1) ++slot;
        if (slot == std::size(kSlots)) {
            slot = 0;
            date = tools::TradingDaysFrom(false, date, -1);
        }
    }
    const uint32_t minute = kSlots[slot] + shift;
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", date / 10000, date / 100 % 100,
                  date % 100, minute / 60, minute % 60);
    return text;
}

// Article n of a column, about a security, under an id.
Article MakeArticle(const Column& column, const tools::SecurityRow& s, int n, uint32_t shift,
                    std::string id) {
    Article a;
    a.id = std::move(id);
    a.security = &s;
    a.title = s.name + column.verb;
    a.time = ArticleTime(shift, n, MarketWallMillis());
    a.abstract = s.name + "(" + s.code + ")" + column.verb + "，详见正文。";
    a.body = a.abstract + "\n本文为样本资讯，内容均为虚构，仅供演示。\n" + column.name + "栏目第" +
             std::to_string(n) + "篇。";
    return a;
}

// Article n of a plain column: its security drawn from the table.
Article ColumnArticle(const Column& column, int n) {
    const auto shift = static_cast<uint32_t>(&column - kColumns) * 7;
    return MakeArticle(column, Subject(n * 7 + int(column.id[0])), n, shift,
                       std::string(column.id) + "-" + std::to_string(n));
}

// The self-selected stocks' news ("zxg", the client's column of news on
// its self-selected stocks): article n is about the list's security
// (n - 1) mod its size, in the plain columns' turn; its id names the
// security ("zxg-<n>-<setcode>-<code>") so it reads without the list.
constexpr char kSelfSelectedColumn[] = "zxg";
constexpr uint32_t kSelfSelectedShift = 3;
constexpr size_t kMostListed = 50;

Article SelfSelectedArticle(const tools::SecurityRow& s, int n) {
    const Column& column = kColumns[size_t(n - 1) % std::size(kColumns)];
    return MakeArticle(column, s, n, kSelfSelectedShift,
                       std::string(kSelfSelectedColumn) + "-" + std::to_string(n) + "-" +
                           std::to_string(s.market) + "-" + s.code);
}

// The securities of a request's "codes", "<setcode>:<code>" joined by ",",
// that the table has (others are passed over), at most 50 in their order.
std::vector<const tools::SecurityRow*> ListedSecurities(const std::string& codes) {
    std::vector<const tools::SecurityRow*> out;
    size_t at = 0;
    while (at <= codes.size() && out.size() < kMostListed) {
        const size_t comma = std::min(codes.find(',', at), codes.size());
        const std::string item = codes.substr(at, comma - at);
        const size_t colon = item.find(':');
        if (colon != std::string::npos && colon > 0 &&
            item.find_first_not_of("0123456789") == colon) {
            const long market = std::atol(item.c_str());
            const tools::SecurityRow* row =
                market >= 0 && market <= 0xFFFF
                    ? tools::FindSecurity(static_cast<uint16_t>(market), item.substr(colon + 1))
                    : nullptr;
            if (row != nullptr && !row->index &&
                std::find(out.begin(), out.end(), row) == out.end())
                out.push_back(row);
        }
        at = comma + 1;
    }
    return out;
}

std::string Body(const ServiceCall& call) {
    return ConvertText(std::string(call.body.begin(), call.body.end()), "UTF-8", "GBK");
}

std::string ItemJson(const Article& a) {
    return "{\"id\":" + Quoted(a.id) + ",\"title\":" + Quoted(a.title) +
           ",\"time\":" + Quoted(a.time) + ",\"abstract\":" + Quoted(a.abstract) +
           ",\"code\":" + Quoted(a.security->code) +
           ",\"setcode\":" + Quoted(std::to_string(a.security->market)) +
           ",\"name\":" + Quoted(a.security->name) + "}";
}

ServiceResult List(const ServiceCall& call) {
    const std::string body = Body(call);
    const std::string id = JsonMember(body, "column").value_or("");
    const bool self_selected = id == kSelfSelectedColumn;
    const Column* column = FindColumn(id);
    if (column == nullptr && !self_selected) return ServiceRefusal("没有这个栏目");
    const int page = std::atoi(JsonMember(body, "page").value_or("1").c_str());
    if (page < 1) return ServiceRefusal("bad page");
    const auto listed = self_selected ? ListedSecurities(JsonMember(body, "codes").value_or(""))
                                      : std::vector<const tools::SecurityRow*>();
    std::string json = "{\"Column\":" + Quoted(self_selected ? "自选股新闻" : column->name) +
                       ",\"Page\":" + std::to_string(page) + ",\"Items\":[";
    if (page <= kPages && (!self_selected || !listed.empty())) {
        for (int i = 0; i < kPerPage; ++i) {
            const int n = (page - 1) * kPerPage + i + 1;
            const Article a = self_selected
                                  ? SelfSelectedArticle(*listed[size_t(n - 1) % listed.size()], n)
                                  : ColumnArticle(*column, n);
            if (i > 0) json += ',';
            json += ItemJson(a);
        }
    }
    return GbkReply(json + "]}");
}

// The article of an id: "<column>-<n>", or a self-selected stock's
// "zxg-<n>-<setcode>-<code>".
std::optional<Article> ArticleOf(const std::string& id) {
    const size_t dash = id.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const int n = std::atoi(id.c_str() + dash + 1);
    if (n < 1 || n > kPerPage * kPages) return std::nullopt;
    if (id.compare(0, dash, kSelfSelectedColumn) == 0) {
        const size_t second = id.find('-', dash + 1);
        const size_t third = second == std::string::npos ? second : id.find('-', second + 1);
        if (third == std::string::npos) return std::nullopt;
        const auto listed = ListedSecurities(id.substr(second + 1, third - second - 1) + ":" +
                                             id.substr(third + 1));
        if (listed.size() != 1) return std::nullopt;
        return SelfSelectedArticle(*listed.front(), n);
    }
    const Column* column = FindColumn(id.substr(0, dash));
    if (column == nullptr) return std::nullopt;
    return ColumnArticle(*column, n);
}

ServiceResult Read(const ServiceCall& call) {
    const std::optional<Article> a = ArticleOf(JsonMember(Body(call), "id").value_or(""));
    if (!a) return ServiceRefusal("没有这篇资讯");
    // The body keeps its line breaks: the client hands them to the page as
    // "<br>".
    std::string json = "{\"id\":" + Quoted(a->id) + ",\"title\":" + Quoted(a->title) +
                       ",\"time\":" + Quoted(a->time) + ",\"code\":" + Quoted(a->security->code) +
                       ",\"setcode\":" + Quoted(std::to_string(a->security->market)) +
                       ",\"name\":" + Quoted(a->security->name) + ",\"body\":\"";
    for (char c : a->body) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    return GbkReply(json + "\"}");
}

// The announcements of the self-selected stocks, newest first (in the
// list's order within a day), at most 30: each as the stock page's notice
// list gives it.
ServiceResult Notices(const ServiceCall& call, const MarketModel& model) {
    struct Row {
        Announcement announcement;
        const Security* security;
        size_t place;
    };
    std::vector<Row> rows;
    const auto listed = ListedSecurities(JsonMember(Body(call), "codes").value_or(""));
    const int64_t now = MarketWallMillis();
    for (size_t i = 0; i < listed.size(); ++i) {
        const Security* s = model.Find(listed[i]->market, listed[i]->code);
        if (s == nullptr) continue;
        for (Announcement& a : ListedAnnouncements(*s, now)) rows.push_back({std::move(a), s, i});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.announcement.date > b.announcement.date;
    });
    if (rows.size() > size_t(kPerPage * kPages)) rows.resize(size_t(kPerPage * kPages));
    std::string json = "{\"Items\":[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (i > 0) json += ',';
        json += "{\"n\":" + Quoted(std::to_string(r.announcement.number)) +
                ",\"date\":" + Quoted(std::to_string(r.announcement.date)) +
                ",\"title\":" + Quoted(ConvertText(r.announcement.title_gbk, "UTF-8", "GBK")) +
                ",\"code\":" + Quoted(r.security->code) +
                ",\"setcode\":" + Quoted(std::to_string(r.security->market)) +
                ",\"name\":" + Quoted(r.security->name) + "}";
    }
    return GbkReply(json + "]}");
}

}  // namespace

void AddNewsServices(InetServer& server, std::shared_ptr<const MarketModel> model) {
    const AccessRule market = OpenAccess("market news");
    server.AddService("ZX:NewsList", market, [](const ServiceCall& c) { return List(c); });
    server.AddService("ZX:NewsArticle", market, [](const ServiceCall& c) { return Read(c); });
    server.AddService("ZX:NoticeList", market,
                      [model](const ServiceCall& c) { return Notices(c, *model); });
}

}  // namespace loopback
