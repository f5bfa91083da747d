// The chat service of the INET server (see loopback/chat_services.h).
#include "loopback/chat_services.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <vector>

#include "caller_account.h"
#include "loopback/chat_wire.h"
#include "loopback/ix_text_codec.h"
#include "text_convert.h"

namespace loopback {
namespace {

// Data pushes carry the dataset text.
constexpr uint32_t kChatPushType = 105;
// Answers: version 2, full field infos.
constexpr uint32_t kChatAnswerSpec = 0x622;

struct ChatPerson {
    const char* name;
    const char* kwid;
    const char* online;
    const char* gender;
};
const ChatPerson kAdvisers[] = {{"李明远", "adv_li", "1", "0"},
                                {"王佳怡", "adv_wang", "", "1"},
                                {"赵启航", "adv_zhao", "0", "0"}};
const ChatPerson kServiceTeam[] = {{"周小满", "svc_zhou", "1", "1"}};

std::string ChatTextBody(const std::string& text) {
    std::string cdata;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "]]>") == 0) {
            cdata += "]]]]><![CDATA[>";
            i += 2;
        } else {
            cdata += text[i];
        }
    }
    return "<msg><text><![CDATA[" + cdata + "]]></text></msg>";
}

std::string ChatPictureName() {
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> letter(0, 25);
    std::string name = "{";
    for (int i = 0; i < 32; ++i) name += char('A' + letter(engine));
    return name + "}.jpg";
}

}  // namespace

bool PlainChatId(const std::string& id) {
    return !id.empty() && id.size() <= 64 &&
           id.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") ==
               std::string::npos;
}

std::string ChatIdOf(const std::string& account) {
    std::string kwid = "kw_";
    for (char c : account)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') kwid += c;
    return kwid.substr(0, 64);
}

bool ChatIdOfUser(const std::string& chat_id, const std::string& user) {
    return !user.empty() && (chat_id == ChatIdOf(user) || chat_id == ChatIdOf(OneAccountId(user)));
}

ServiceResult ChatAnswer(const std::string& function, int32_t return_no, const std::string& message,
                         const std::vector<uint16_t>& fields,
                         const std::vector<std::vector<std::string>>& rows) {
    std::vector<ixtext::AnswerColumn> columns;
    for (uint16_t f : fields) columns.push_back({f, std::to_string(f), false});
    const std::string text = ConvertText(
        ixtext::WriteAnswer(kChatAnswerSpec, function, return_no, message, columns, rows),
        "GB18030", "UTF-8");
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

// The request's first row; the requests of the chat come in GBK (the login
// in UTF-8, whose ASCII fields read the same).
std::optional<ixtext::Request> ChatRequest(const ServiceCall& call) {
    const std::string text =
        ConvertText(std::string(call.body.begin(), call.body.end()), "UTF-8", "GBK");
    return ixtext::ParseRequest(text);
}

std::string ChatField(const ixtext::Request& request, uint16_t id) {
    return request.ById(0, id).value_or(std::string());
}

ChatServices::ChatServices(InetServer& server, ShellServices& shell, std::string data_folder)
    : server_(server), shell_(shell), data_folder_(std::move(data_folder)) {}

void ChatServices::Register() {
    auto add = [this](const std::string& name, const AccessRule& rule,
                      ServiceResult (ChatServices::*fn)(const ServiceCall&),
                      NoLoginAnswer no_login = {}) {
        server_.AddService(
            name, rule, [this, fn](const ServiceCall& c) { return (this->*fn)(c); },
            std::move(no_login));
    };
    add("IMS.100", UserAccess("the handler: the chat of the login's own account (field 120)"),
        &ChatServices::Login, [](const ServiceCall&) {
            const CallerRefusalCode refusal = RefusalOf(Caller::kNotLoggedIn);
            return ChatAnswer("101", refusal.code, refusal.text, {120}, {});
        });
    const AccessRule staff = OpenAccess("the invented staff directory");
    add("IMS.5718", staff, &ChatServices::Departments);
    add("IMS.5830", staff, &ChatServices::DepartmentMembers);
    add("IMS.5728", staff, &ChatServices::Team);
    add("IMS.5720", staff, &ChatServices::TeamMembers);
}

ServiceResult ChatServices::Login(const ServiceCall& call) {
    std::optional<ixtext::Request> request = ChatRequest(call);
    const std::string account = request ? ChatField(*request, 120) : std::string();
    const std::string kwid = ChatIdOf(account);
    if (account.empty() || kwid.size() == 3)
        return ChatAnswer("101", -1, "聊天账号为空", {120}, {});
    // The chat is the logged-in user's own: the account must be the
    // connection's login (or its one-account id).
    const Caller caller = CallerNamed(call, account);
    if (caller != Caller::kOwn) {
        const CallerRefusalCode refusal = RefusalOf(caller);
        return ChatAnswer("101", refusal.code, refusal.text, {120}, {});
    }
    // Connections close without telling the services: the chat users of
    // those no longer open are forgotten at each login.
    const std::optional<std::set<uint64_t>> open = server_.server().OpenConnectionIds();
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (open) std::erase_if(users_, [&](const auto& u) { return open->count(u.first) == 0; });
        users_[call.connection] = kwid;
    }
    return ChatAnswer("101", 0, "", {120, 5136, 122, 5088},
                      {{kwid, "D001", "客户" + account.substr(0, 16), "1"}});
}

ServiceResult ChatServices::Departments(const ServiceCall&) {
    return ChatAnswer("5719", 0, "", {5136, 5137, 5138},
                      {{"D001", "财富管理部", "D000"}, {"D002", "客户服务部", "D000"}});
}

ServiceResult ChatServices::DepartmentMembers(const ServiceCall& call) {
    std::optional<ixtext::Request> request = ChatRequest(call);
    const std::string department = request ? ChatField(*request, 5103) : std::string();
    std::vector<std::vector<std::string>> rows;
    const auto& people =
        department == "D002"
            ? std::vector<ChatPerson>(std::begin(kServiceTeam), std::end(kServiceTeam))
            : std::vector<ChatPerson>(std::begin(kAdvisers), std::end(kAdvisers));
    for (const ChatPerson& p : people) rows.push_back({p.name, p.kwid, p.online, p.gender});
    return ChatAnswer("5831", 0, "", {5087, 5080, 5084, 5088}, rows);
}

ServiceResult ChatServices::Team(const ServiceCall& call) {
    std::optional<ixtext::Request> request = ChatRequest(call);
    const std::string type = request ? ChatField(*request, 5124) : std::string();
    if (type == "3")
        return ChatAnswer("5829", 0, "", {5103, 5102, 5107}, {{"T3001", "财富顾问团队", "D001"}});
    if (type == "1")
        return ChatAnswer("5829", 0, "", {5103, 5102, 5107}, {{"T1001", "客户服务团队", "D002"}});
    return ChatAnswer("5829", -1, "没有该类型的团队", {5103}, {});
}

ServiceResult ChatServices::TeamMembers(const ServiceCall& call) {
    std::optional<ixtext::Request> request = ChatRequest(call);
    const std::string type = request ? ChatField(*request, 5124) : std::string();
    std::vector<std::vector<std::string>> rows;
    if (type == "3")
        for (const ChatPerson& p : kAdvisers) rows.push_back({p.name, p.kwid, p.online, p.gender});
    else if (type == "1")
        for (const ChatPerson& p : kServiceTeam)
            rows.push_back({p.name, p.kwid, p.online, p.gender});
    return ChatAnswer("5721", 0, "", {5146, 5080, 5084, 5083}, rows);
}

std::map<uint64_t, std::string> ChatServices::users() {
    std::lock_guard<std::mutex> lock(mu_);
    return users_;
}

std::string ChatServices::ChatId(uint64_t connection) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = users_.find(connection);
    return it != users_.end() ? it->second : std::string();
}

std::string ChatServices::PushMessage(const Message& message) {
    if (message.picture && !message.empty_body && !PlainChatId(message.from)) return {};
    std::vector<uint64_t> targets;
    if (message.connection != 0)
        targets.push_back(message.connection);
    else
        for (const auto& [connection, kwid] : users())
            if (message.to.empty() || kwid == message.to) targets.push_back(connection);
    if (targets.empty()) return {};
    const int64_t time = message.time != 0
                             ? message.time
                             : std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
    // A picture alone goes with a one-blank text, as the client writes it.
    std::string body =
        message.empty_body
            ? std::string()
            : ChatTextBody(message.picture && message.text.empty() ? " " : message.text);
    std::string name;
    if (message.picture && !message.empty_body) {
        name = ChatPictureName();
        // The picture lies where the file service finds "mypic|<from>|<name>".
        const std::string folder = data_folder_ + "/files/mypic/" + message.from;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const Bytes png = SolidPng(16, 16, 40, 120, 200);
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        body.insert(body.size() - 6, "<image TYPE=\"1\" NAME=\"" + name + "\" POS=\"0\" />");
    }
    const std::string push = ixtext::WriteAnswer(
        kChatAnswerSpec, "5737", 0, "",
        {{5105, "5105", false},
         {5119, "5119", false},
         {5080, "5080", false},
         {5120, "5120", false},
         {5109, "5109", false},
         {5324, "5324", false}},
        {{body, "2", message.from, std::to_string(time), message.person_type, "IMS.5737"}});
    for (uint64_t connection : targets) shell_.PushText(kChatPushType, push, connection);
    if (!name.empty()) {
        const std::string notice = ixtext::WriteAnswer(
            kChatAnswerSpec, "5739", 0, "", {{5105, "5105", false}, {5324, "5324", false}},
            {{"mypic\\" + message.from + "\\" + name, "IMS.5739"}});
        for (uint64_t connection : targets) shell_.PushText(kChatPushType, notice, connection);
    }
    return name;
}

}  // namespace loopback
