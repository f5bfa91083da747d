#include "loopback/message_centre.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "json_member.h"
#include "loopback/exchange_time.h"
#include "service_replies.h"

namespace loopback {
namespace {

const std::vector<std::string> kPageFields = {"msgid",  "title", "abstract", "time",
                                              "source", "type",  "url",      "read"};
const std::vector<std::string> kNoticeFields = {"id",    "source", "title", "content",
                                                "stime", "etime",  "stat"};
constexpr int kMaxPage = 100;

std::string Body(const ServiceCall& call) {
    return std::string(call.body.begin(), call.body.end());
}

std::string Quoted(const std::string& text) { return "\"" + JsonEscape(text) + "\""; }

std::string Row(const std::vector<std::string>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + Quoted(values[i]);
    return out + "]";
}

// A table answer: the head with the row count and the next position, the
// field names, their infos, the rows.
std::string Table(const std::vector<std::string>& names,
                  const std::vector<std::vector<std::string>>& rows, int next) {
    std::string out = "[[0,\"\"," + std::to_string(rows.size()) + ",\"\"," + std::to_string(next) +
                      "]," + Row(names) + ",[";
    for (size_t i = 0; i < names.size(); ++i) out += i ? ",{}" : "{}";
    out += "]";
    for (const auto& row : rows) out += "," + Row(row);
    return out + "]";
}

ServiceResult Refusal(int code, const std::string& why) {
    return GbkReply("[[" + std::to_string(code) + "," + Quoted(why) + ",0,\"\",0]]");
}

// A decimal member of the request, or the fallback when missing or not a
// small number.
int Number(const std::string& body, const std::string& key, int fallback) {
    const std::optional<std::string> text = JsonMember(body, key);
    if (!text || text->empty() || text->size() > 6 ||
        text->find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    return std::atoi(text->c_str());
}

// Every value of the key in the objects of a request array.
std::vector<std::string> EveryMember(const std::string& body, const std::string& key) {
    std::vector<std::string> out;
    for (size_t at = body.find('{'); at != std::string::npos; at = body.find('{', at + 1)) {
        const size_t end = body.find('}', at);
        if (end == std::string::npos) break;
        if (std::optional<std::string> v = JsonMember(body.substr(at, end - at + 1), key))
            out.push_back(*v);
    }
    return out;
}

std::string Time(int daysBack, int minute) {
    // Invented times: from 2026-12-16 backwards, a few a day.
    const int day = 16 - daysBack % 16;
    const int month = 12 - daysBack / 16 % 12;
    char text[32];
    std::snprintf(text, sizeof text, "2026-%02d-%02d %02d:%02d:00", month, day, 9 + minute / 60 % 9,
                  minute % 60);
    return text;
}

}  // namespace

MessageCentre::MessageCentre(InetServer& server, ShellServices& shell, std::string data_folder,
                             std::string day_notice)
    : server_(server), shell_(shell), data_folder_(std::move(data_folder)) {
    notices_.push_back({"n0", "通告", std::move(day_notice), "2026-12-16 08:30:00"});
    InventPicturesAndNotices();
    Ensure("");
}

void MessageCentre::InventPicturesAndNotices() {
    static const char* kNotices[] = {"系统升级通知", "节假日休市安排", "新版本发布", "风险提示",
                                     "业务办理时间调整"};
    // Pictures for a few messages, in the file service's folder.
    if (!data_folder_.empty()) {
        std::filesystem::create_directories(data_folder_ + "/files");
        for (int i = 0; i < 3; ++i) {
            const std::string path = data_folder_ + "/files/msgpic" + std::to_string(i) + ".png";
            if (std::filesystem::exists(path)) continue;
            const Bytes png = SolidPng(240, 160, uint8_t(60 + 60 * i), 130, uint8_t(200 - 50 * i));
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
    }
    for (int i = 0; i < 24; ++i)
        notices_.push_back({"n" + std::to_string(i + 1), kNotices[size_t(i) % std::size(kNotices)],
                            "通告正文：" + std::string(kNotices[size_t(i) % std::size(kNotices)]) +
                                "，详情请咨询客服。",
                            Time(i + 1, 30)});
}

std::string MessageCentre::Ensure(const std::string& user) {
    std::lock_guard<std::mutex> filling(fill_mu_);
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (stores_.count(user)) return user;
        Store& store = stores_[user];
        // The store of no user keeps the plain ids.
        if (!user.empty()) store.prefix = "u" + std::to_string(stores_.size() - 1) + "x";
    }
    Fill(user);
    FillColumns(user);
    return user;
}

std::string MessageCentre::MessageId(const std::string& user, const std::string& plain) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = stores_.find(user);
    return (it == stores_.end() ? std::string() : it->second.prefix) + plain;
}

void MessageCentre::SignIn(uint64_t connection, const std::string& user) {
    // Connections close without telling the services: the users of those
    // no longer open are forgotten at each sign-in (a login's, on the loop
    // thread).
    const std::optional<std::set<uint64_t>> open = server_.server().OpenConnectionIds();
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (open) std::erase_if(users_, [&](const auto& u) { return open->count(u.first) == 0; });
        users_[connection] = user;
    }
    Ensure(user);
}

std::string MessageCentre::UserOf(const ServiceCall& call) {
    std::string user;
    {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = users_.find(call.connection);
        if (it != users_.end()) user = it->second;
    }
    return Ensure(user);
}

void MessageCentre::Fill(const std::string& user) {
    static const char* kTopics[] = {"晨会纪要", "市场周报", "行业点评", "新股提示",
                                    "资金流向", "策略观点", "宏观速递", "债市简报"};
    for (int category = 1; category <= 3; ++category) {
        for (int i = 0; i < 100; ++i) {
            CentreMessage m;
            m.id = MessageId(user, std::to_string(category) + std::to_string(1000 + i));
            m.category = category;
            const char* topic = kTopics[size_t(i) % std::size(kTopics)];
            m.title = category == 3 ? "私信：客户经理的提醒 " + std::to_string(i + 1)
                                    : std::string(topic) + " 第" + std::to_string(100 - i) + "期";
            m.abstract =
                "这是第" + std::to_string(i + 1) + "条消息的摘要，回环服务器为演示而编写。";
            // Older as the number grows; the first of each category is the newest.
            m.time = Time(i / 3, (3 - i % 3) * 100 + category * 7);
            if (i % 10 == 0) m.images = {"msgpic" + std::to_string(i / 10 % 3) + ".png"};
            Add(m, m.abstract + "\n正文第一段：" + topic + "的要点。", user);
        }
    }
}

void MessageCentre::Add(const CentreMessage& message, const std::string& text,
                        const std::string& user) {
    ServerMessage content;
    content.id = message.id;
    content.title = message.title;
    content.abstract = message.abstract;
    content.text1 = text;
    content.images = message.images;
    content.time = message.time;
    content.owner = user;
    shell_.AddMessage(content);
    std::lock_guard<std::mutex> lock(mu_);
    texts_[message.id] = text;
    std::vector<CentreMessage>& list = stores_[user].categories[message.category];
    list.push_back(message);
    std::stable_sort(list.begin(), list.end(), [](const CentreMessage& a, const CentreMessage& b) {
        return a.time > b.time;
    });
}

std::vector<CentreMessage> MessageCentre::Category(int category, const std::string& user) {
    std::lock_guard<std::mutex> lock(mu_);
    auto store = stores_.find(user);
    if (store == stores_.end()) return {};
    auto it = store->second.categories.find(category);
    return it == store->second.categories.end() ? std::vector<CentreMessage>{} : it->second;
}

size_t MessageCentre::unread(int category, const std::string& user) {
    size_t n = 0;
    for (const CentreMessage& m : Category(category, user)) n += !shell_.read(m.id);
    return n;
}

std::string MessageCentre::PushNew(const std::string& user, int category, const std::string& title,
                                   const std::string& abstract) {
    Ensure(user);
    int number = 0;
    {
        std::lock_guard<std::mutex> lock(mu_);
        number = ++pushed_;
    }
    CentreMessage m;
    m.id = MessageId(user, "p" + std::to_string(number));
    m.category = category;
    m.title = title;
    m.abstract = abstract;
    // Newest of all: the server's time, on the exchanges' clock as every
    // time the server gives.
    const ExchangeTime now = ExchangeTimeAt(MarketWallMillis());
    char time[32];
    std::snprintf(time, sizeof time, "%04u-%02u-%02u %02u:%02u:%02u", now.date / 10000,
                  now.date / 100 % 100, now.date % 100, now.hhmmss / 10000, now.hhmmss / 100 % 100,
                  now.hhmmss % 100);
    m.time = time;
    Add(m, abstract, user);
    ServerMessage pushed;
    pushed.id = m.id;
    pushed.title = title;
    pushed.abstract = abstract;
    pushed.text1 = abstract;
    pushed.time = m.time;
    pushed.owner = user;
    std::vector<uint64_t> connections;
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (const auto& [connection, owner] : users_)
            if (owner == user) connections.push_back(connection);
    }
    if (user.empty()) connections = {0};
    for (uint64_t connection : connections) shell_.Push(pushed, connection);
    return m.id;
}

void MessageCentre::Register() {
    // Each caller reaches its own store only: its login's, or without a
    // login the store the connections without one share.
    const AccessRule own = OpenAccess(
        "the handler: the caller's own messages (its login's; without a login, the shared ones)");
    server_.AddService("CMS.1022", own, [this](const ServiceCall& c) { return Page(c); });
    server_.AddService("CMS:ClientDelMsg", own, [this](const ServiceCall& c) { return Delete(c); });
    server_.AddService("CMS:SetAllRead", own, [this](const ServiceCall& c) { return AllRead(c); });
    server_.AddService("CMS:QueryMsgCount", own, [this](const ServiceCall& c) { return Count(c); });
    // The notices' pages in place of the shell's day's notice, when the
    // shell's services are there.
    const AccessRule broker = OpenAccess("the broker's notices");
    ServiceHandler notices = [this](const ServiceCall& c) { return Notices(c); };
    if (!server_.ReplaceService("NOTICE:QueryNotice", broker, notices))
        server_.AddService("NOTICE:QueryNotice", broker, notices);
    const AccessRule columns = OpenAccess(
        "the handler: the caller's own column choices (its login's; without a login, the shared "
        "ones)");
    server_.AddService("CMS:GetColumns", columns,
                       [this](const ServiceCall& c) { return Columns(c); });
    server_.AddService("CMS:GetSubColumns", columns,
                       [this](const ServiceCall& c) { return SubColumns(c); });
    server_.AddService("CMS:Subscribe", columns,
                       [this](const ServiceCall& c) { return Subscribe(c); });
}

ServiceResult MessageCentre::Page(const ServiceCall& call) {
    const std::string body = Body(call);
    if (body.empty() || body.front() != '[') return Refusal(-9, "request unreadable");
    const int category = Number(body, "category", -1);
    const int pos = Number(body, "pos", 0);
    const int count = std::clamp(Number(body, "count", 20), 1, kMaxPage);
    const std::vector<CentreMessage> list = Category(category, UserOf(call));
    std::vector<std::vector<std::string>> rows;
    for (size_t i = size_t(pos); i < list.size() && rows.size() < size_t(count); ++i) {
        const CentreMessage& m = list[i];
        rows.push_back({m.id, m.title, m.abstract, m.time, "loopback", std::to_string(m.category),
                        "", shell_.read(m.id) ? "1" : "0"});
    }
    if (rows.empty()) return GbkReply("");
    return GbkReply(Table(kPageFields, rows, pos + int(rows.size())));
}

ServiceResult MessageCentre::Delete(const ServiceCall& call) {
    const std::string body = Body(call);
    if (body.empty() || body.front() != '[') return Refusal(-9, "request unreadable");
    const std::vector<std::string> ids = EveryMember(body, "msg_id");
    for (const std::string& category : EveryMember(body, "category"))
        if (category != "3") return Refusal(-4, "only private messages can be deleted");
    const std::string user = UserOf(call);
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<CentreMessage>& list = stores_[user].categories[3];
    std::erase_if(list, [&](const CentreMessage& m) {
        return std::find(ids.begin(), ids.end(), m.id) != ids.end();
    });
    return GbkReply(Table({}, {}, 0));
}

ServiceResult MessageCentre::AllRead(const ServiceCall& call) {
    const std::string body = Body(call);
    if (body.empty() || body.front() != '[') return Refusal(-9, "request unreadable");
    const int category = Number(body, "category", -1);
    const std::string user = UserOf(call);
    std::vector<CentreMessage> marked;
    if (category >= 0) {
        marked = Category(category, user);
    } else if (!JsonMember(body, "category")) {
        // No category: every message of the user.
        std::lock_guard<std::mutex> lock(mu_);
        for (const auto& [number, list] : stores_[user].categories)
            marked.insert(marked.end(), list.begin(), list.end());
    } else {
        return Refusal(-9, "request unreadable");
    }
    for (const CentreMessage& m : marked) {
        ServerMessage content;
        content.id = m.id;
        content.title = m.title;
        content.abstract = m.abstract;
        {
            std::lock_guard<std::mutex> lock(mu_);
            content.text1 = texts_[m.id];
        }
        content.images = m.images;
        content.time = m.time;
        content.read = true;
        content.owner = user;
        shell_.AddMessage(content);
    }
    return GbkReply(Table({}, {}, 0));
}

ServiceResult MessageCentre::Count(const ServiceCall& call) {
    const std::string user = UserOf(call);
    std::vector<int> categories;
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (const auto& [number, list] : stores_[user].categories) categories.push_back(number);
    }
    // Every category of the user's, the columns' too; the first row sums them.
    std::vector<std::vector<std::string>> rows;
    size_t all = 0;
    for (int category : categories) {
        const size_t n = unread(category, user);
        all += n;
        rows.push_back({std::to_string(category), std::to_string(n)});
    }
    rows.insert(rows.begin(), {"0", std::to_string(all)});
    return GbkReply(Table({"category", "count"}, rows, 0));
}

ServiceResult MessageCentre::Notices(const ServiceCall& call) {
    const std::string body = Body(call);
    if (body.empty() || body.front() != '[') return Refusal(-9, "request unreadable");
    const int pos = Number(body, "@POS", 0);
    const int count = std::clamp(Number(body, "@COUNT", 10), 1, kMaxPage);
    std::vector<CentreNotice> list;
    {
        std::lock_guard<std::mutex> lock(mu_);
        list = notices_;
    }
    // The day's notice of the data folder replaces the default one; an
    // empty file leaves the day without one.
    std::string text;
    if (!data_folder_.empty() && ReadDataText(data_folder_ + "/notice.txt", &text)) {
        if (text.empty())
            list.erase(list.begin());
        else
            list.front().text = text;
    }
    std::vector<std::vector<std::string>> rows;
    for (size_t i = size_t(pos); i < list.size() && rows.size() < size_t(count); ++i) {
        const CentreNotice& n = list[i];
        rows.push_back({n.id, "loopback", n.title, n.text, n.time, "2036-12-31 00:00:00", "1"});
    }
    if (rows.empty()) return GbkReply("");
    return GbkReply(Table(kNoticeFields, rows, pos + int(rows.size())));
}

}  // namespace loopback

namespace loopback {

void MessageCentre::FillColumns(const std::string& user) {
    // Two columns shown, one hidden and one the server has disabled; each
    // column is a category of its own with a few messages.
    const std::vector<Column> columns = {{4, "研报精选", "col4", true, true, 1},
                                         {5, "投资策略", "col5", true, true, 2},
                                         {6, "路演活动", "col6", true, false, 3},
                                         {7, "停刊栏目", "col7", false, false, 4}};
    {
        std::lock_guard<std::mutex> lock(mu_);
        stores_[user].columns = columns;
    }
    for (const Column& column : columns) {
        for (int i = 0; i < 12; ++i) {
            CentreMessage m;
            m.id = MessageId(user, std::to_string(column.number) + std::to_string(1000 + i));
            m.category = column.number;
            m.title = column.title + " 第" + std::to_string(12 - i) + "期";
            m.abstract = column.title + "栏目的第" + std::to_string(i + 1) + "条消息。";
            m.time = Time(i, 200 + column.number * 5);
            Add(m, m.abstract + "\n正文：" + column.title + "的内容。", user);
        }
    }
}

ServiceResult MessageCentre::Columns(const ServiceCall& call) {
    const std::string user = UserOf(call);
    std::string json = "{\"Content\":[" + Row({"col_num", "col_name", "col_id", "status", "sort",
                                               "icon", "desc", "enabled"});
    std::lock_guard<std::mutex> lock(mu_);
    for (const Column& c : stores_[user].columns)
        json += "," + Row({std::to_string(c.number), c.title, c.id, "2", std::to_string(c.seq), "",
                           "", c.enabled ? "1" : "0"});
    return GbkReply(json + "]}");
}

ServiceResult MessageCentre::SubColumns(const ServiceCall& call) {
    const std::string body = Body(call);
    if (body.empty() || body.front() != '[') return Refusal(-9, "request unreadable");
    const std::string user = UserOf(call);
    std::vector<std::vector<std::string>> rows;
    std::lock_guard<std::mutex> lock(mu_);
    for (const Column& c : stores_[user].columns)
        rows.push_back({std::to_string(c.seq), c.id, std::to_string(c.number),
                        c.subscribed ? "1" : "0", c.title, "2026-12-01 09:00:00"});
    return GbkReply(Table({"seq", "col_id", "col_num", "subscribe", "col_name", "time"}, rows, 0));
}

ServiceResult MessageCentre::Subscribe(const ServiceCall& call) {
    const std::string body = Body(call);
    if (body.empty() || body.front() != '[') return Refusal(-9, "request unreadable");
    const std::vector<std::string> ids = EveryMember(body, "col_id");
    const std::vector<std::string> flags = EveryMember(body, "subscribe");
    const std::vector<std::string> seqs = EveryMember(body, "seq");
    if (ids.empty() || ids.size() != flags.size() || ids.size() != seqs.size())
        return Refusal(-9, "request unreadable");
    const std::string user = UserOf(call);
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<Column>& columns = stores_[user].columns;
    for (const std::string& id : ids)
        if (std::none_of(columns.begin(), columns.end(),
                         [&](const Column& c) { return c.id == id; }))
            return Refusal(-5, "no such column");
    for (size_t i = 0; i < ids.size(); ++i) {
        for (Column& c : columns) {
            if (c.id != ids[i]) continue;
            c.subscribed = flags[i] == "1";
            c.seq = std::atoi(seqs[i].c_str());
        }
    }
    return GbkReply(Table({}, {}, 0));
}

}  // namespace loopback
