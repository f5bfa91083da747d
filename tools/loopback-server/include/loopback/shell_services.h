// The INET server's services of the client's app shell, over the data
// folder, with the server's own JSON and IX texts:
//   "NOTICE:QueryNotice"   the day's notice: a JSON array of the head
//        [0, "", 1, "", 0], the field names ["source", "title", "stime",
//        "etime", "stat", "content"], their infos (one {} each) and the one
//        row of values; the content is "notice.txt" of the data folder, or
//        the settings' text when that file is missing; an empty notice text
//        answers the head with 0 rows and no row
//   "CMS:ClientPMContent"  a message's content for [{"msgid": id}]: the head,
//        nine field names ["msgid", "title", "source", "abstract", "text1",
//        "images", "text2", "read", "time"], their infos and the row (the
//        images as the text of a JSON array of addresses); an unknown id,
//        or the id of a message to another user than the one logged in on
//        the connection, answers the head [-1, "no such message", 0, "", 0]
//   "CMS:SetReadFlag"      [{"r_account": "", "msg_id": id, "read_flag": "1"}]:
//        marks the message read; the head alone, -1 for an unknown id or
//        another user's message
//   "VersionAdm2:QueryUpgradeInfo"  the client's version check: an IX answer
//        (option word 0x222, struct "1114") with the columns "PKGFileName",
//        "TipInfo" and "VersionST": no row when the client is up to date,
//        one row with "VersionST" 3 for an optional upgrade and 0 for a
//        forced one (the client may no longer be used), the download page
//        the settings' address
// A request body that does not read answers the head [-9, "request
// unreadable", 0, "", 0]. Answers are sent in GB18030, as the client reads
// named-service answers.
//
// Messages: the server keeps the messages it pushed (or that a test added)
// by id. Push (from the loop thread or any other) sends a message push to
// one or every INET connection as a data push (type 105): the text
//   {title:<title>,abstract:<abstract>,row:<row>,refContent:1,content:<id>}
// and PushText pushes any text of a type. Push texts go out in GB18030 with
// a closing NUL, as the client reads a push's data.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/inet.h"

namespace loopback {

enum class ClientUpgrade { kUpToDate, kOptional, kForced };

struct ShellServiceSettings {
    std::string data_folder;
    std::string notice = "回环服务器通告：今日行情服务正常。";
    std::string download_url = "https://download.example.com/client";
    std::string tip = "检测到新版本，请升级。";
    ClientUpgrade upgrade = ClientUpgrade::kUpToDate;
};

struct ServerMessage {
    std::string id;
    std::string title;
    std::string abstract;
    std::string text1, text2;
    std::vector<std::string> images;
    std::string time = "2026-12-15 09:30";
    int row = 0;
    bool read = false;
    // The addressee, a user's account: only a connection logged in as it
    // reads the message or marks it. Empty: a message to everyone.
    std::string owner;
};

class ShellServices {
public:
    ShellServices(InetServer& server, ShellServiceSettings settings);
    // Adds the services to the server (before Start).
    void Register();

    void SetUpgrade(ClientUpgrade upgrade);
    // Keeps the message and pushes it to the connection with the id (0:
    // every connection).
    void Push(const ServerMessage& message, uint64_t connection = 0);
    void AddMessage(const ServerMessage& message);
    // Pushes a text as a push of the type to the connection (0: every one).
    void PushText(uint32_t type, const std::string& text, uint64_t connection = 0);
    bool read(const std::string& id);
    int version_queries();
    const ShellServiceSettings& settings() const { return settings_; }

private:
    ServiceResult Notice(const ServiceCall& call);
    ServiceResult Content(const ServiceCall& call);
    ServiceResult ReadFlag(const ServiceCall& call);
    ServiceResult Version(const ServiceCall& call);

    InetServer& server_;
    const ShellServiceSettings settings_;
    std::mutex mu_;
    ClientUpgrade upgrade_;
    std::map<std::string, ServerMessage> messages_;
    int version_queries_ = 0;
};

// The text of a file of the data folder without its closing line breaks;
// false when it cannot be read.
bool ReadDataText(const std::string& path, std::string* text);

// Parses the choice of the command line and the control service: "none",
// "optional", "forced".
bool ParseClientUpgrade(const std::string& text, ClientUpgrade* upgrade);

// JSON answers of the shell's services: a head of five values followed by
// the field names, their infos and one row (no row when `row` is empty).
std::string JsonAnswer(int32_t code, const std::string& message,
                       const std::vector<std::string>& names, const std::vector<std::string>& row);
std::string JsonEscape(const std::string& text);
std::string Base64Text(const Bytes& bytes);
// A small PNG image of one colour (w x h pixels, RGB), made with zlib.
Bytes SolidPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b);

}  // namespace loopback
