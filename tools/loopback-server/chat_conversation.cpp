// The chat conversation services (see loopback/chat_conversation.h).
#include "loopback/chat_conversation.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "clock.h"
#include "loopback/chat_wire.h"
#include "loopback/file_service.h"

namespace loopback {
namespace {

constexpr int kAdviserDelayMillis = 800;
constexpr int kPeopleAhead = 3;
constexpr char kAgent[] = "svc_zhou";

struct RobotPair {
    const char* keyword;
    const char* answer;
};
const RobotPair kRobotPairs[] = {
    {"开户", "网上开户请准备好本人身份证和银行卡，在“开户”页面按提示办理，约需十分钟。"},
    {"手续费", "股票交易佣金为成交金额的万分之二点五，最低五元；另收印花税与过户费。"},
    {"密码", "交易密码可在“我的—账户安全”中修改；忘记密码请带身份证到营业部办理。"},
    {"转账", "银证转账时间为交易日 9:00 至 16:00，在“交易—银证转账”中操作。"},
};

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The text of a chat body's CDATA section (enough for the adviser's echo).
std::string BodyText(const std::string& body) {
    const std::string open = "<![CDATA[";
    size_t from = body.find(open);
    if (from == std::string::npos) return {};
    from += open.size();
    size_t to = body.find("]]>", from);
    return body.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

}  // namespace

ChatConversation::ChatConversation(InetServer& server, ChatServices& chat, std::string data_folder)
    : server_(server), chat_(chat), data_folder_(std::move(data_folder)) {}

void ChatConversation::Register() {
    auto add = [this](const std::string& name, const AccessRule& rule,
                      ServiceResult (ChatConversation::*fn)(const ServiceCall&),
                      NoLoginAnswer no_login = {}) {
        server_.AddService(
            name, rule, [this, fn](const ServiceCall& c) { return (this->*fn)(c); },
            std::move(no_login));
    };
    add("IMS.5734",
        UserAccess("the handler: sent as the connection's own chat user (field 120 must name "
                   "it)"),
        &ChatConversation::Send,
        [](const ServiceCall&) { return ChatAnswer("5735", -3, "请先登录聊天", {5105}, {}); });
    add("IMS.5738",
        OwnerAccess("the handler: the file's uploader (the chat user of the connection), whose "
                    "partner may then download it"),
        &ChatConversation::FileSent);
    add("IMS.5874", OpenAccess("a ticket for the caller's own connection"),
        &ChatConversation::JoinQueue);
    const AccessRule ticket = OwnerAccess("the handler: the connection that took the ticket");
    add("IMS.5880", ticket, &ChatConversation::QueueState);
    add("IMS.5876", ticket, &ChatConversation::LeaveQueue);
    add("IMS.5908", OpenAccess("the robot's answers"), &ChatConversation::AskRobot);
    // A connection's place in the queue goes with it.
    server_.server().OnClose([this](Connection& conn) {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = ticket_of_.find(conn.id());
        if (it != ticket_of_.end()) DropTicket(it->second);
    });
}

size_t ChatConversation::tickets() {
    std::lock_guard<std::mutex> lock(mu_);
    return waiting_.size() + ticket_of_.size();
}

void ChatConversation::DropTicket(const std::string& ticket) {
    auto it = waiting_.find(ticket);
    if (it == waiting_.end()) return;
    auto of = ticket_of_.find(it->second.connection);
    if (of != ticket_of_.end() && of->second == ticket) ticket_of_.erase(of);
    waiting_.erase(it);
}

void ChatConversation::DropExpiredTickets(int64_t now) {
    std::vector<std::string> expired;
    for (const auto& [ticket, entry] : waiting_)
        if (now >= entry.expires) expired.push_back(ticket);
    for (const std::string& ticket : expired) DropTicket(ticket);
}

std::string ChatConversation::RobotAnswer(const std::string& question) {
    for (const RobotPair& pair : kRobotPairs)
        if (question.find(pair.keyword) != std::string::npos)
            return "{\"content\":" + JsonText(pair.answer) + "}";
    std::string json = "{\"content\":\"\",\"start\":\"您可能想问：\",\"xgw\":[";
    for (size_t i = 0; i < 3; ++i)
        json += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) +
                ",\"ques\":" + JsonText(std::string("如何") + kRobotPairs[i].keyword) + "}";
    return json + "]}";
}

ServiceResult ChatConversation::Send(const ServiceCall& call) {
    std::optional<ixtext::Request> request = ChatRequest(call);
    if (!request) return ChatAnswer("5735", -1, "请求无效", {5105}, {});
    const std::string partner = ChatField(*request, 5080);
    const std::string body = ChatField(*request, 5105);
    // The sender is the chat user of the connection; a message in another's
    // name is refused.
    const std::string sender = chat_.ChatId(call.connection);
    if (sender.empty()) return ChatAnswer("5735", -3, "请先登录聊天", {5105}, {});
    const std::string named = ChatField(*request, 120);
    if (!named.empty() && named != sender) return ChatAnswer("5735", -1, "发送者不符", {5105}, {});
    // A file's folder in the file service, for the upload that follows (the
    // partner's ID names a folder only when it is a plain ID).
    const bool plainId = PlainChatId(partner);
    for (const auto& [type, folder] :
         {std::pair{"TYPE=\"1\"", "mypic"}, std::pair{"TYPE=\"2\"", "myvoice"}})
        if (plainId && body.find(type) != std::string::npos) {
            std::error_code ec;
            std::filesystem::create_directories(data_folder_ + "/files/" + folder + "/" + partner,
                                                ec);
        }
    if (partner.rfind("adv_", 0) == 0) {
        ChatServices::Message reply;
        reply.from = partner;
        reply.to = sender;
        const std::string text = BodyText(body);
        reply.text = text.empty() || text == " " ? "收到您的文件，稍后为您查看。"
                                                 : "收到：“" + text + "”，我来为您解答。";
        ChatServices& chat = chat_;
        server_.server().PostAfter(kAdviserDelayMillis,
                                   [&chat, reply] { chat.PushMessage(reply); });
    }
    return ChatAnswer("5735", 0, "", {5310}, {{"1"}});
}

ServiceResult ChatConversation::FileSent(const ServiceCall& call) {
    std::optional<ixtext::Request> request = ChatRequest(call);
    if (!request || ChatField(*request, 5105).empty())
        return ChatAnswer("5739", -1, "文件名为空", {5105}, {});
    if (chat_.ChatId(call.connection).empty())
        return ChatAnswer("5739", -3, "请先登录聊天", {5105}, {});
    // "folder\partner\file": the upload the sender made into the partner's
    // folder, which the partner may download from now on.
    const std::string sent = ChatField(*request, 5105);
    std::string remote = sent;
    std::replace(remote.begin(), remote.end(), '\\', '|');
    const size_t first = remote.find('|');
    const size_t second = first == std::string::npos ? first : remote.find('|', first + 1);
    const std::string partner =
        second == std::string::npos ? std::string() : remote.substr(first + 1, second - first - 1);
    if (partner.empty() || !server_.files().Share(remote, call.user, partner))
        return ChatAnswer("5739", -1, "文件不存在", {5105}, {});
    return ChatAnswer("5739", 0, "", {5105}, {{sent}});
}

ServiceResult ChatConversation::JoinQueue(const ServiceCall& call) {
    std::optional<ixtext::Request> request = ChatRequest(call);
    const std::string type = request ? ChatField(*request, 5124) : std::string();
    if (type < "1" || type > "4" || type.size() != 1)
        return ChatAnswer("5875", 0, "", {5310, 5311}, {{"-1", "0"}});
    const int64_t now = clib::ClockMonotonicMillis();
    std::lock_guard<std::mutex> lock(mu_);
    DropExpiredTickets(now);
    // One place in the queue a connection: a new one takes the old one's.
    if (auto held = ticket_of_.find(call.connection); held != ticket_of_.end())
        DropTicket(held->second);
    const std::string ticket = "Q" + std::to_string(next_ticket_++);
    waiting_[ticket] = Ticket{call.connection, kPeopleAhead, now + kTicketMillis};
    ticket_of_[call.connection] = ticket;
    return ChatAnswer("5875", 0, "", {5310, 5311}, {{ticket, std::to_string(kPeopleAhead)}});
}

ServiceResult ChatConversation::QueueState(const ServiceCall& call) {
    std::optional<ixtext::Request> request = ChatRequest(call);
    const std::string ticket = request ? ChatField(*request, 5310) : std::string();
    const std::string type = request ? ChatField(*request, 5124) : std::string();
    // The agent takes over the connection's chat user (every connection of
    // it), or this connection alone when it has none.
    const std::string sender = chat_.ChatId(call.connection);
    int ahead = 0;
    bool served = false;
    {
        std::lock_guard<std::mutex> lock(mu_);
        DropExpiredTickets(clib::ClockMonotonicMillis());
        // Another connection's ticket is no ticket of this one.
        auto it = waiting_.find(ticket);
        if (it == waiting_.end() || it->second.connection != call.connection)
            return ChatAnswer("5881", -1, "排队号无效", {5312}, {});
        ahead = --it->second.ahead;
        if (ahead <= 0) {
            DropTicket(ticket);
            served = true;
        }
    }
    if (served) {
        // The agent takes the user over, then greets.
        ChatServices::Message takeOver;
        takeOver.from = kAgent;
        takeOver.to = sender;
        if (sender.empty()) takeOver.connection = call.connection;
        takeOver.person_type = "2";
        takeOver.empty_body = true;
        ChatServices::Message hello = takeOver;
        hello.empty_body = false;
        hello.text = "您好，我是客服周小满，请问有什么可以帮您？";
        chat_.PushMessage(takeOver);
        chat_.PushMessage(hello);
    }
    std::vector<std::string> counts(4, "0");
    if (type.size() == 1 && type >= "1" && type <= "4")
        counts[size_t(type[0] - '1')] = std::to_string(std::max(ahead, 0));
    return ChatAnswer("5881", 0, "", {5312, 5313, 5314, 5315}, {counts});
}

ServiceResult ChatConversation::LeaveQueue(const ServiceCall& call) {
    std::optional<ixtext::Request> request = ChatRequest(call);
    const std::string ticket = request ? ChatField(*request, 5310) : std::string();
    std::lock_guard<std::mutex> lock(mu_);
    // Only the connection's own place goes; leaving one it does not hold
    // changes nothing and says nothing of it.
    auto it = waiting_.find(ticket);
    if (it != waiting_.end() && it->second.connection == call.connection) DropTicket(ticket);
    return ChatAnswer("5877", 0, "", {5310}, {{ticket}});
}

ServiceResult ChatConversation::AskRobot(const ServiceCall& call) {
    std::optional<ixtext::Request> request = ChatRequest(call);
    const std::string answer = RobotAnswer(request ? ChatField(*request, 5105) : std::string());
    return ChatAnswer(
        "5909", 0, "", {5080, 5120, 5104, 5105},
        {{"robot", std::to_string(NowSeconds()), std::to_string(answer.size()), answer}});
}

}  // namespace loopback
