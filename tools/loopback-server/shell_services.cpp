// The app shell's services of the INET server: the day's notice, message
// contents and read flags, social bindings and the client's version check.
#include "loopback/shell_services.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "loopback/ix_text_codec.h"
#include "json_member.h"
#include "loopback/push.h"
#include "text_convert.h"

namespace loopback {
namespace {

// Message notices go out as data pushes (type 105): the client reads a
// push's text from its data (as GB18030) and none from a type 103 text push.
constexpr uint32_t kMessagePushType = 105;
// The option word of the version answer: version 2, an answer, field keys
// in the tag line.
constexpr uint32_t kVersionAnswerSpec = 0x222;

// The text in GB18030, the encoding the client reads named-service answers
// in (ASCII stays as it is); the text as it is when it does not convert.
std::string Gb18030(const std::string& utf8) { return ConvertText(utf8, "GB18030", "UTF-8"); }

ServiceResult ShellText(const std::string& utf8) {
    const std::string text = Gb18030(utf8);
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, Bytes(text.begin(), text.end())});
    return r;
}

std::string ShellBody(const ServiceCall& call) {
    return std::string(call.body.begin(), call.body.end());
}

const std::vector<std::string> kShellNoticeFields = {"source", "title", "stime",
                                                     "etime",  "stat",  "content"};
const std::vector<std::string> kShellMessageFields = {
    "msgid", "title", "source", "abstract", "text1", "images", "text2", "read", "time"};

std::string ShellUnreadable() { return JsonAnswer(-9, "request unreadable", {}, {}); }

// Whether the caller may read or mark the message: a message to a user is
// that user's login's alone, and another caller is told there is no such
// message (the ids are easy to guess; whether one exists is the
// addressee's to know).
bool Addressee(const ServerMessage& message, const ServiceCall& call) {
    return message.owner.empty() || message.owner == call.user;
}

void PngChunk(Bytes& out, const char type[4], const Bytes& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(n >> shift));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size())));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
}

}  // namespace

bool ReadDataText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
    return true;
}

std::string JsonEscape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\u%04x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string JsonAnswer(int32_t code, const std::string& message,
                       const std::vector<std::string>& names, const std::vector<std::string>& row) {
    std::string out = "[[" + std::to_string(code) + ",\"" + JsonEscape(message) + "\"," +
                      std::to_string(row.empty() ? 0 : 1) + ",\"\",0]";
    if (!names.empty()) {
        out += ",[";
        for (size_t i = 0; i < names.size(); ++i)
            out += (i ? ",\"" : "\"") + JsonEscape(names[i]) + "\"";
        out += "],[";
        for (size_t i = 0; i < names.size(); ++i) out += i ? ",{}" : "{}";
        out += "],[";
        for (size_t i = 0; i < row.size(); ++i)
            out += (i ? ",\"" : "\"") + JsonEscape(row[i]) + "\"";
        out += "]";
    }
    return out + "]";
}

std::string Base64Text(const Bytes& bytes) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = static_cast<uint32_t>(bytes[i]) << 16 |
                           (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

Bytes SolidPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<uint8_t>(v >> shift));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    PngChunk(out, "IHDR", header);
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), {r, g, b});
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    PngChunk(out, "IDAT", packed);
    PngChunk(out, "IEND", {});
    return out;
}

bool ParseClientUpgrade(const std::string& text, ClientUpgrade* upgrade) {
    if (text == "none")
        *upgrade = ClientUpgrade::kUpToDate;
    else if (text == "optional")
        *upgrade = ClientUpgrade::kOptional;
    else if (text == "forced")
        *upgrade = ClientUpgrade::kForced;
    else
        return false;
    return true;
}

ShellServices::ShellServices(InetServer& server, ShellServiceSettings settings)
    : server_(server), settings_(std::move(settings)), upgrade_(settings_.upgrade) {}

void ShellServices::Register() {
    auto add = [this](const std::string& name, const AccessRule& rule,
                      ServiceResult (ShellServices::*fn)(const ServiceCall&)) {
        server_.AddService(name, rule, [this, fn](const ServiceCall& c) { return (this->*fn)(c); });
    };
    add("NOTICE:QueryNotice", OpenAccess("the day's notice"), &ShellServices::Notice);
    // A message to a user is that user's alone; one to everyone is anyone's.
    const AccessRule addressee =
        OwnerAccess("the handler: the message's addressee (a message to everyone: anyone)");
    add("CMS:ClientPMContent", addressee, &ShellServices::Content);
    add("CMS:SetReadFlag", addressee, &ShellServices::ReadFlag);
    add("VersionAdm2:QueryUpgradeInfo", OpenAccess("the server's upgrade offer"),
        &ShellServices::Version);
}

void ShellServices::SetUpgrade(ClientUpgrade upgrade) {
    std::lock_guard<std::mutex> lock(mu_);
    upgrade_ = upgrade;
}

void ShellServices::AddMessage(const ServerMessage& message) {
    std::lock_guard<std::mutex> lock(mu_);
    messages_[message.id] = message;
}

void ShellServices::Push(const ServerMessage& message, uint64_t connection) {
    AddMessage(message);
    PushText(kMessagePushType,
             "{title:" + message.title + ",abstract:" + message.abstract + ",row:" +
                 std::to_string(message.row) + ",refContent:1,content:" + message.id + "}",
             connection);
}

void ShellServices::PushText(uint32_t type, const std::string& text, uint64_t connection) {
    PushMessage push;
    push.command = kPushRoute;
    push.type = type;
    // The text ends with a NUL: the client takes a push's data up to its
    // first NUL and may drop the last byte.
    push.payload = MessagePayload(Gb18030(text));
    server_.server().Post([this, push, connection] { server_.Push(push, connection); });
}

bool ShellServices::read(const std::string& id) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = messages_.find(id);
    return it != messages_.end() && it->second.read;
}

int ShellServices::version_queries() {
    std::lock_guard<std::mutex> lock(mu_);
    return version_queries_;
}

ServiceResult ShellServices::Notice(const ServiceCall& call) {
    const std::string body = ShellBody(call);
    if (body.empty() || body.front() != '[') return ShellText(ShellUnreadable());
    std::string notice;
    if (settings_.data_folder.empty() ||
        !ReadDataText(settings_.data_folder + "/notice.txt", &notice))
        notice = settings_.notice;
    if (notice.empty()) return ShellText(JsonAnswer(0, "", kShellNoticeFields, {}));
    return ShellText(JsonAnswer(0, "", kShellNoticeFields,
                                {"loopback", "通告", "20260101", "20361231", "1", notice}));
}

ServiceResult ShellServices::Content(const ServiceCall& call) {
    const std::optional<std::string> id = JsonMember(ShellBody(call), "msgid");
    if (!id) return ShellText(ShellUnreadable());
    std::lock_guard<std::mutex> lock(mu_);
    auto it = messages_.find(*id);
    if (it == messages_.end() || !Addressee(it->second, call))
        return ShellText(JsonAnswer(-1, "no such message", {}, {}));
    const ServerMessage& m = it->second;
    std::string images = "[";
    for (size_t i = 0; i < m.images.size(); ++i)
        images += (i ? ",\"" : "\"") + JsonEscape(m.images[i]) + "\"";
    images += "]";
    return ShellText(JsonAnswer(0, "", kShellMessageFields,
                                {m.id, m.title, "loopback", m.abstract, m.text1, images, m.text2,
                                 m.read ? "1" : "0", m.time}));
}

ServiceResult ShellServices::ReadFlag(const ServiceCall& call) {
    const std::string body = ShellBody(call);
    const std::optional<std::string> id = JsonMember(body, "msg_id");
    if (!id) return ShellText(ShellUnreadable());
    std::lock_guard<std::mutex> lock(mu_);
    auto it = messages_.find(*id);
    if (it == messages_.end() || !Addressee(it->second, call))
        return ShellText(JsonAnswer(-1, "no such message", {}, {}));
    it->second.read = JsonMember(body, "read_flag").value_or("1") == "1";
    return ShellText(JsonAnswer(0, "", {}, {}));
}

ServiceResult ShellServices::Version(const ServiceCall&) {
    std::lock_guard<std::mutex> lock(mu_);
    ++version_queries_;
    std::vector<std::vector<std::string>> rows;
    if (upgrade_ == ClientUpgrade::kOptional)
        rows.push_back({settings_.download_url, settings_.tip, "3"});
    else if (upgrade_ == ClientUpgrade::kForced)
        rows.push_back({settings_.download_url, "", "0"});
    return ShellText(
        ixtext::WriteAnswer(kVersionAnswerSpec, "1114", 0, "",
                            ixtext::KeyedColumns({"PKGFileName", "TipInfo", "VersionST"}), rows));
}

}  // namespace loopback
