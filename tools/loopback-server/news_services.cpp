// The news columns of the loopback server, for the client's news pages:
// "ZX:NewsList" answers a column's articles ({"column": "yw"|"gs"|"sc"|"yb",
// "page": n from 1}, ten a page, three pages a column) and
// "ZX:NewsArticle" one article by its id ({"id": "yw-7"}). Every article
// is invented from the securities table: its title, abstract, body and the
// security it is about; its time lies on the market's trading days, the
// newest near the market clock's now. Answers are JSON in GB18030, as every
// named-service answer.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "json_member.h"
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

// The publication time of a column's article n (1 the newest): four a
// trading day at fixed times of its own, the newest the last one not after
// the market clock's now, the older ones going back over the market's
// trading days; "yyyy-MM-dd HH:mm".
std::string ArticleTime(const Column& column, int n, int64_t now) {
    static const uint32_t kSlots[] = {16 * 60 + 40, 14 * 60 + 5, 11 * 60 + 20, 8 * 60 + 45};
    const uint32_t shift = static_cast<uint32_t>(&column - kColumns) * 7;
    const ExchangeTime at = ExchangeTimeAt(now);
    uint32_t date = at.date;
    if (!tools::IsTradingDay(false, date)) date = tools::TradingDaysFrom(false, date, -1);
    size_t slot = 0;
    // Today's slots still to come are not yet published.
    while (date == at.date && slot < std::size(kSlots) &&
           (kSlots[slot] + shift) * 60 > at.seconds)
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

Article MakeArticle(const Column& column, int n) {
    const tools::SecurityRow& s = Subject(n * 7 + int(column.id[0]));
    Article a;
    a.id = std::string(column.id) + "-" + std::to_string(n);
    a.security = &s;
    a.title = s.name + column.verb;
    a.time = ArticleTime(column, n, MarketWallMillis());
    a.abstract = s.name + "(" + s.code + ")" + column.verb + "，详见正文。";
    a.body = a.abstract + "\n本文为样本资讯，内容均为虚构，仅供演示。\n" + column.name + "栏目第" +
             std::to_string(n) + "篇。";
    return a;
}

std::string Body(const ServiceCall& call) {
    return ConvertText(std::string(call.body.begin(), call.body.end()), "UTF-8", "GBK");
}

ServiceResult List(const ServiceCall& call) {
    const std::string body = Body(call);
    const Column* column = FindColumn(JsonMember(body, "column").value_or(""));
    if (column == nullptr) return ServiceRefusal("没有这个栏目");
    const int page = std::atoi(JsonMember(body, "page").value_or("1").c_str());
    if (page < 1) return ServiceRefusal("bad page");
    std::string json = "{\"Column\":" + Quoted(column->name) + ",\"Page\":" + std::to_string(page) +
                       ",\"Items\":[";
    if (page <= kPages) {
        for (int i = 0; i < kPerPage; ++i) {
            const Article a = MakeArticle(*column, (page - 1) * kPerPage + i + 1);
            if (i > 0) json += ',';
            json += "{\"id\":" + Quoted(a.id) + ",\"title\":" + Quoted(a.title) +
                    ",\"time\":" + Quoted(a.time) + ",\"abstract\":" + Quoted(a.abstract) +
                    ",\"code\":" + Quoted(a.security->code) +
                    ",\"setcode\":" + Quoted(std::to_string(a.security->market)) +
                    ",\"name\":" + Quoted(a.security->name) + "}";
        }
    }
    return GbkReply(json + "]}");
}

ServiceResult Read(const ServiceCall& call) {
    const std::string id = JsonMember(Body(call), "id").value_or("");
    const size_t dash = id.find('-');
    const Column* column = dash == std::string::npos ? nullptr : FindColumn(id.substr(0, dash));
    const int n = column ? std::atoi(id.c_str() + dash + 1) : 0;
    if (column == nullptr || n < 1 || n > kPerPage * kPages) return ServiceRefusal("没有这篇资讯");
    const Article a = MakeArticle(*column, n);
    // The body keeps its line breaks: the client hands them to the page as
    // "<br>".
    std::string body = a.body;
    std::string json = "{\"id\":" + Quoted(a.id) + ",\"title\":" + Quoted(a.title) +
                       ",\"time\":" + Quoted(a.time) + ",\"code\":" + Quoted(a.security->code) +
                       ",\"setcode\":" + Quoted(std::to_string(a.security->market)) +
                       ",\"name\":" + Quoted(a.security->name) + ",\"body\":\"";
    for (char c : body) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    return GbkReply(json + "\"}");
}

}  // namespace

void AddNewsServices(InetServer& server) {
    server.AddService("ZX:NewsList", [](const ServiceCall& c) { return List(c); });
    server.AddService("ZX:NewsArticle", [](const ServiceCall& c) { return Read(c); });
}

}  // namespace loopback
