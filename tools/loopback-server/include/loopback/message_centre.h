// The loopback server's message centre: invented messages in categories
// (1 news digests, 2 trade notices, 3 private messages), newest first, and
// the broker's notices, answered as the client's message screens read them.
//   "CMS.1022"          [{"count","pos","read","category"}]: a page of the
//        category from pos, the head [0, "", rows, "", next pos], the field
//        names, their infos and one row per message: id, title, abstract,
//        time "yyyy-MM-dd HH:mm:ss", source, type, "", read flag; an empty
//        text when nothing is left
//   "CMS:ClientDelMsg"  one object per message ({"msg_id", "category"}):
//        deletes private messages; another category is refused
//   "CMS:SetAllRead"    [{"category"}]: marks the category's messages read;
//        without a category every message
//   "CMS:QueryMsgCount" the unread count of every category (the columns'
//        too): rows of [category, count], the first ["0", all]
//   "NOTICE:QueryNotice" [{"@POS","@COUNT",...}]: the notices from @POS,
//        newest first, rows of id, source, title, text, start time, end
//        time, state, so that a field named "content" (the text) is still
//        found by the start screen's notice of the day; the newest notice is
//        the day's notice of the shell services (notice.txt or the default)
// The message columns, categories 4 and up:
//   "CMS:GetColumns"    {"Content": [names, rows of number, title, id,
//        status, sort, icon, description, enabled]}; one column is disabled
//   "CMS:GetSubColumns" a table answer whose rows are sort index, column
//        id, column number, subscribed, title, time
//   "CMS:Subscribe"     one object per column ({"col_id", "subscribe",
//        "seq"}): shows or hides the columns in that order; an unknown
//        column refuses the whole change
// Each user logged in (SignIn) has a store of its own: messages, deletes,
// read marks and column subscriptions; connections without a user share
// one store.
// The messages' contents and read flags live in the shell services, which
// answer "CMS:ClientPMContent" and "CMS:SetReadFlag"; some messages carry
// pictures, written into the file service's folder as "msgpic<N>.png".
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "loopback/inet.h"
#include "loopback/shell_services.h"

namespace loopback {

struct CentreMessage {
    std::string id;
    int category = 1;
    std::string title;
    std::string abstract;
    std::string time;  // "yyyy-MM-dd HH:mm:ss"
    std::vector<std::string> images;
};

struct CentreNotice {
    std::string id, title, text, time;
};

class MessageCentre {
public:
    // data_folder: the file service's pictures go below it into files/.
    MessageCentre(InetServer& server, ShellServices& shell, std::string data_folder,
                  std::string day_notice);
    void Register();

    // A user logged in on the connection: from now on its requests reach
    // that user's own messages, read marks and columns. Connections without
    // a user share the store of no user ("").
    void SignIn(uint64_t connection, const std::string& user);

    // Adds a message to a category of a user's store (newest first by
    // time), with its content in the shell services.
    void Add(const CentreMessage& message, const std::string& text, const std::string& user = "");
    std::vector<CentreMessage> Category(int category, const std::string& user = "");
    size_t unread(int category, const std::string& user = "");
    // A new message, the newest of the category in the user's store, pushed
    // to the connections of that user (every connection for no user).
    // Answers its id.
    std::string PushNew(const std::string& user, int category, const std::string& title,
                        const std::string& abstract);
    // The id of a user's message: the user's prefix and the plain id.
    std::string MessageId(const std::string& user, const std::string& plain);

private:
    // The message columns.
    struct Column {
        int number;
        std::string title, id;
        bool enabled;
        bool subscribed;
        int seq;
    };
    // One user's messages by category and columns. The ids of a user's
    // messages carry the user's prefix, so that their read marks in the
    // shell services are the user's own.
    struct Store {
        std::string prefix;
        std::map<int, std::vector<CentreMessage>> categories;
        std::vector<Column> columns;
    };

    ServiceResult Page(const ServiceCall& call);
    ServiceResult Delete(const ServiceCall& call);
    ServiceResult AllRead(const ServiceCall& call);
    ServiceResult Count(const ServiceCall& call);
    ServiceResult Notices(const ServiceCall& call);
    ServiceResult Columns(const ServiceCall& call);
    ServiceResult SubColumns(const ServiceCall& call);
    ServiceResult Subscribe(const ServiceCall& call);
    void InventPicturesAndNotices();
    // The user's store, filled with invented messages on first use.
    std::string Ensure(const std::string& user);
    std::string UserOf(const ServiceCall& call);
    void Fill(const std::string& user);
    void FillColumns(const std::string& user);

    InetServer& server_;
    ShellServices& shell_;
    const std::string data_folder_;
    std::mutex fill_mu_;  // held while a store is made, before mu_
    std::mutex mu_;
    std::map<std::string, Store> stores_;
    std::map<uint64_t, std::string> users_;
    std::map<std::string, std::string> texts_;
    int pushed_ = 0;
    std::vector<CentreNotice> notices_;
};

}  // namespace loopback
