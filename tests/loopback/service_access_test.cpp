// Who reaches what, for every service of the loopback server program as
// the program assembles it (with the market and the trade service): a
// connection without a login, a guest and another user each try each
// service on what belongs to the owner (its bindings, messages, files,
// queue ticket, alerts, ...) and are refused, or answered with their own
// data only. The test walks the servers' own list of what they registered:
// a service without a row here fails it, and so does a row whose service is
// gone. The table of docs/loopback-server.md is that list's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "assembly.h"
#include "file_client.h"
#include "fixture_clock.h"
#include "iconv_text.h"
#include "ix_request.h"
#include "loopback/file_service.h"
#include "loopback/ix_text_codec.h"
#include "loopback/one_account.h"
#include "loopback/sim_sms.h"
#include "temp_folder.h"
#include "trade_client.h"

using namespace fileclient;

namespace {

namespace fs = std::filesystem;

constexpr char kOwner[] = "13900000001";
constexpr char kOther[] = "13900000002";
constexpr char kControlKey[] = "access-table-key";

// An answer as the callers see it: its function (9803 a named service's, 100
// an error answer, ...) and its text in UTF-8.
struct Answer {
    int function = 0;
    std::string text;
};

// The status an answer carries in its own form: an error answer's is
// negative; an IX dataset's return number; the first number of a JSON or
// row table's head; 0 for any other text.
int Status(const Answer& a) {
    if (a.function == kError || a.function == 0) return -1;
    const std::string& t = a.text;
    if (t.rfind("IX,", 0) == 0) {
        const size_t line = t.find("\r\n");
        return line == std::string::npos ? 0 : std::atoi(t.c_str() + line + 2);
    }
    if (t.empty() || t[0] != '[') return 0;
    size_t at = t.find_first_not_of("[\" ");
    return at == std::string::npos ? 0 : std::atoi(t.c_str() + at);
}

bool Refused(const Answer& a) { return Status(a) < 0; }

class ServiceAccess : public ::testing::Test {
public:
    void SetUp() override {
        clock_.Install();
        lbprogram::Options options;
        options.data_folder = folder_.Path();
        options.market = true;
        options.market_seed = 7;
        program_ = std::make_unique<lbprogram::Assembly>(options);
        program_->inet.SetOperatorKey(kControlKey);
        std::string error;
        ASSERT_TRUE(program_->trade.Load(&error)) << error;
        ASSERT_TRUE(program_->inet.Start()) << program_->inet.error();
        ASSERT_TRUE(program_->http.Start()) << program_->http.error();
        program_->inet.accounts().Add(kOwner, "pw-owner");
        program_->inet.accounts().Add(kOther, "pw-other");
        loopback::SetOneAccountCodeLog([](const std::string&) {});
        loopback::SetSmsCodeLog([this](const std::string& line) { code_log_ += line + "\n"; });
        for (auto* c : {&none_, &guest_, &other_, &owner_}) {
            *c = std::make_unique<FileClient>(program_->inet.port());
            ASSERT_TRUE((*c)->Touch());
        }
        ASSERT_EQ(
            Status(Named(*guest_, "ACL.anonymlogin", Ix("ACL.anonymlogin", "1,LoginType|", "99|"))),
            0);
        ASSERT_EQ(other_->LogIn(kOther, "pw-other"), 0);
        ASSERT_EQ(owner_->LogIn(kOwner, "pw-owner"), 0);
    }
    void TearDown() override {
        loopback::SetOneAccountCodeLog({});
        loopback::SetSmsCodeLog({});
        if (program_) {
            program_->http.Stop();
            program_->inet.Stop();
        }
    }

    // The callers that must not reach the owner's data.
    std::vector<std::pair<const char*, FileClient*>> Strangers() {
        return {{"no login", none_.get()}, {"guest", guest_.get()}, {"another user", other_.get()}};
    }
    std::vector<std::pair<const char*, FileClient*>> Everyone() {
        auto all = Strangers();
        all.emplace_back("the owner", owner_.get());
        return all;
    }

    // A named service's answer to the text on the client's connection, its
    // fragments joined.
    Answer Named(FileClient& c, const std::string& name, const std::string& text) {
        std::optional<Packet> packet = c.Service(name, Of(text));
        while (packet && packet->function == kService && packet->completion != 100) {
            std::optional<Packet> next = ReadPacket(c.socket());
            if (!next) return Read(next);
            next->body.insert(next->body.begin(), packet->body.begin(), packet->body.end());
            packet = next;
        }
        return Read(packet);
    }
    static Answer Read(const std::optional<Packet>& packet) {
        if (!packet) {
            ADD_FAILURE() << "no answer";
            return {};
        }
        std::string text(packet->body.begin(), packet->body.end());
        while (!text.empty() && text.back() == '\0') text.pop_back();
        // Answers come in GB18030; one that is not text stays as it came.
        if (text.find('\0') != std::string::npos) return {packet->function, text};
        const std::string utf8 = testsupport::Converted("UTF-8", "GB18030", text);
        return {packet->function, utf8.empty() ? text : utf8};
    }

    // Every stranger is refused the request.
    void ExpectRefused(const std::string& name, const std::string& text) {
        for (auto& [who, c] : Strangers())
            EXPECT_TRUE(Refused(Named(*c, name, text))) << name << " for " << who;
    }
    // Those without a login are refused; another user too when the request
    // names the owner.
    void ExpectLoginRefused(const std::string& name, const std::string& text) {
        for (auto* c : {none_.get(), guest_.get()})
            EXPECT_TRUE(Refused(Named(*c, name, text))) << name;
    }
    // An answer that depends on no caller: everyone gets the same.
    void ExpectSameForEveryone(const std::string& name, const std::string& text) {
        const Answer first = Named(*owner_, name, text);
        EXPECT_NE(first.function, 0) << name;
        for (auto& [who, c] : Strangers()) {
            const Answer a = Named(*c, name, text);
            EXPECT_EQ(a.function, first.function) << name << " for " << who;
            EXPECT_EQ(a.text, first.text) << name << " for " << who;
        }
    }
    // The table tries wrong passwords and codes for the owner and the trade
    // account over and over, on purpose. Five in a row would hold those
    // accounts' logins (a test of its own shows the hold), and the rows
    // after would then see the hold's refusal, not the rule they try: each
    // row starts with no streak, as after a right login.
    void ForgetGuesses() {
        for (const char* account : {kOwner, kOther, "loopback"})
            program_->inet.accounts().throttle()->Note(account, true);
    }
    // The owner's one-account id, as requests name it.
    static std::string Zavid(const std::string& account) { return "Z" + account; }

    // Logs the client's connection into the chat as its own user.
    static void ChatLogin(FileClient& c, const std::string& account) {
        ASSERT_EQ(Status(Read(c.Service("IMS.100", Of(Ix("100", "120|", Zavid(account) + "|"))))),
                  0);
    }

    testsupport::FixtureClock clock_;
    TempFolder folder_;
    std::unique_ptr<lbprogram::Assembly> program_;
    std::unique_ptr<FileClient> none_, guest_, other_, owner_;
    std::string code_log_;
};

using Check = std::function<void(ServiceAccess&)>;

// A row: the services it tries ("<server> <kind> <name>") and how.
struct Row {
    std::vector<std::string> services;
    Check check;
};

// Rows of services that serve the login's own data and name its account:
// the request built for the owner's id is refused to every stranger.
Row NamingTheOwner(std::vector<std::string> services, const std::string& name,
                   std::function<std::string(const std::string& zavid)> request) {
    return {std::move(services), [name, request](ServiceAccess& t) {
                t.ExpectRefused(name, request(ServiceAccess::Zavid(kOwner)));
            }};
}

// The services that answer everyone alike.
Row SameForEveryone(const std::string& name, const std::string& text) {
    return {{"inet named " + name},
            [name, text](ServiceAccess& t) { t.ExpectSameForEveryone(name, text); }};
}

std::vector<Row> NamedRows() {
    std::vector<Row> rows;
    // The test services answer their caller's own bytes.
    for (const char* name : {"echo", "echo.fragments", "fragments", "route", "error"})
        rows.push_back(SameForEveryone(name, "3|probe"));
    // A push goes to the caller's own connection: the owner's next packet is
    // the answer to its own request, not the stranger's push.
    rows.push_back({{"inet stream push"}, [](ServiceAccess& t) {
                        for (auto& [who, c] : t.Strangers()) {
                            ASSERT_EQ(t.Named(*c, "push", "type=103&text=stranger").text, "ok");
                            const Answer echo = t.Named(*t.owner_, "echo", "mine");
                            EXPECT_EQ(echo.text, "mine") << who;
                            EXPECT_EQ(echo.function, kService) << who;
                            // The push itself came to the stranger.
                            const std::optional<Packet> push = ReadPacket(c->socket());
                            ASSERT_TRUE(push) << who;
                            EXPECT_EQ(push->msg_type, 2) << who;
                        }
                    }});
    rows.push_back(
        {{"inet named checkacc"}, [](ServiceAccess& t) {
             const std::string wrong = std::string("{'BTYPE':1 ,'ATYPE':2,'AID':'") + kOwner +
                                       "','SID':'s','PSWD':'wrong','RYYB':'r','LYYB':'l'}";
             for (auto& [who, c] : t.Strangers())
                 EXPECT_NE(t.Named(*c, "checkacc", wrong).text.find("[[-1"), std::string::npos)
                     << who;
         }});
    // The codes go to the phone, never into an answer.
    rows.push_back(
        {{"inet named PUL.new_yzm", "inet named SMS:SendYZM"}, [](ServiceAccess& t) {
             std::string sent;
             loopback::SetOneAccountCodeLog([&sent](const std::string& line) { sent += line; });
             const Answer one = t.Named(
                 *t.other_, "PUL.new_yzm",
                 R"([{"PHONE":")" + std::string(kOwner) + R"(","FUNCID":"PUL.login_by_yzm"}])");
             const Answer two = t.Named(*t.none_, "SMS:SendYZM",
                                        R"([{"phoneid":")" + std::string(kOwner) + R"("}])");
             loopback::SetOneAccountCodeLog([](const std::string&) {});
             ASSERT_EQ(Status(one), 0);
             ASSERT_EQ(Status(two), 0);
             const std::string code = sent.substr(sent.rfind(' ') + 1);
             const std::string sms = t.code_log_.substr(0, t.code_log_.size() - 1);
             ASSERT_EQ(code.size(), 6u) << sent;
             EXPECT_EQ(one.text.find(code), std::string::npos);
             EXPECT_EQ(two.text.find(sms.substr(sms.rfind(' ') + 1)), std::string::npos);
         }});
    // The SMS codes and the passwords are the requests' own proof: a wrong
    // one is refused, and the owner's password stays.
    rows.push_back(
        {{"inet named PUL.register_account", "inet named PUL.reset_password",
          "inet named SMS:CheckYZM", "inet named PUL:check_yzm"},
         [](ServiceAccess& t) {
             const std::string owner = kOwner;
             t.ExpectRefused("PUL.register_account",
                             R"([{"BTYPE":"0","ATYPE":"340","AID":")" + owner +
                                 R"(","APASD":"taken","YZM":"wrong","AUTOLOGIN":"1"}])");
             t.ExpectRefused("PUL.reset_password", R"([{"ATYPE":"340","AID":")" + owner +
                                                       R"(","APASD":"taken","YZM":"wrong"}])");
             t.ExpectRefused("SMS:CheckYZM", R"([{"phoneid":")" + owner + R"(","yzm":"wrong"}])");
             t.ExpectRefused("PUL:check_yzm", R"([{"AID":")" + owner + R"(","YZM":"wrong"}])");
             t.ForgetGuesses();
             FileClient again(t.program_->inet.port());
             EXPECT_EQ(again.LogIn(kOwner, "pw-owner"), 0);
         }});
    rows.push_back(SameForEveryone("PUL.device_offline", R"([{"DEVICE_TOKEN":"x"}])"));
    // The user services: without a login the service's own refusal; another
    // user changes its own profile only.
    rows.push_back({{"inet named PUL.change_password"}, [](ServiceAccess& t) {
                        t.ExpectRefused("PUL.change_password",
                                        R"([{"AID":")" + std::string(kOwner) +
                                            R"(","OPWD":"pw-owner","NPWD":"taken"}])");
                        t.ForgetGuesses();
                        FileClient again(t.program_->inet.port());
                        EXPECT_EQ(again.LogIn(kOwner, "pw-owner"), 0);
                    }});
    rows.push_back(
        {{"inet named PUL.update_individual", "inet named PUL:upload_user_image",
          "inet named PUL:get_user_image"},
         [](ServiceAccess& t) {
             const std::string photo = R"([{"custom":"1","image_info":"T1dORVI="}])";
             ASSERT_EQ(Status(t.Named(*t.owner_, "PUL:upload_user_image", photo)), 0);
             t.ExpectLoginRefused("PUL.update_individual", R"([{"NICK":"x"}])");
             t.ExpectLoginRefused("PUL:upload_user_image", photo);
             t.ExpectLoginRefused("PUL:get_user_image", "[{}]");
             EXPECT_EQ(Status(t.Named(*t.other_, "PUL:upload_user_image",
                                      R"([{"custom":"1","image_info":"QkJC"}])")),
                       0);
             EXPECT_EQ(t.Named(*t.other_, "PUL:get_user_image", "[{}]").text.find("T1dORVI="),
                       std::string::npos);
             EXPECT_NE(t.Named(*t.owner_, "PUL:get_user_image", "[{}]").text.find("T1dORVI="),
                       std::string::npos);
         }});
    // The logins: a wrong password, code or token logs nobody in, and a
    // guest's token is no user's.
    rows.push_back(
        {{"inet named ACL.checkuser", "inet named ACL.anonymlogin", "inet named ACL.userinfo"},
         [](ServiceAccess& t) {
             const Answer guest = t.Named(*t.guest_, "ACL.anonymlogin",
                                          Ix("ACL.anonymlogin", "1,LoginType|", "99|"));
             const size_t at = guest.text.find("\r\n", guest.text.find("\r\n") + 2);
             ASSERT_NE(at, std::string::npos) << guest.text;
             for (auto& [who, c] : t.Strangers()) {
                 EXPECT_TRUE(Refused(t.Named(*c, "ACL.checkuser",
                                             Ix("ACL.checkuser", "1,InputZH|2,LoginType|3,Token|",
                                                std::string(kOwner) + "|1|wrong|"))))
                     << who;
                 EXPECT_TRUE(Refused(t.Named(*c, "ACL.checkuser",
                                             Ix("ACL.checkuser", "1,InputZH|2,LoginType|3,Token|",
                                                std::string(kOwner) + "|3|wrong|"))))
                     << who;
                 const Answer info =
                     t.Named(*c, "ACL.userinfo", Ix("ACL.userinfo", "1,InputZH|", "|"));
                 EXPECT_EQ(info.text.find(kOwner), std::string::npos) << who;
                 EXPECT_EQ(Refused(info), c != t.other_.get()) << who;
                 EXPECT_EQ(
                     t.Named(*c, "ACL.anonymlogin", Ix("ACL.anonymlogin", "1,LoginType|", "99|"))
                         .text.find(kOwner),
                     std::string::npos)
                     << who;
             }
         }});
    // Sign-on: with a login for that login only; without one only for a
    // bound social account (the social login's road), never for a user's
    // own id or a trade account.
    rows.push_back(
        {{"inet named SSO:applysso"}, [](ServiceAccess& t) {
             const std::string owner = kOwner;
             ASSERT_EQ(
                 Status(t.Named(
                     *t.owner_, "PUL.connect_account",
                     R"([{"BD_AID":"KHH-)" + owner +
                         R"(","OPT":"1","BD_ATYPE":"1008","BD_LOGINYYB":"0101","BD_SID":{"DLZH":")" +
                         owner + R"("}}])")),
                 0);
             for (const std::string& body : {R"([{"ZAVID":"Z)" + owner + R"(","ZHLB":"340"}])",
                                             R"([{"ZAVID":"KHH-)" + owner + R"(","ZHLB":"1008"}])"})
                 t.ExpectRefused("SSO:applysso", body);
             EXPECT_EQ(Status(t.Named(*t.owner_, "SSO:applysso",
                                      R"([{"ZAVID":"KHH-)" + owner + R"(","ZHLB":"1008"}])")),
                       -1);
         }});
    rows.push_back(
        {{"inet named ZAVJY:100", "inet named ZAVJY:112", "inet named ZAVJY:login",
          "inet named ZAVJY:300"},
         [](ServiceAccess& t) {
             const std::string owner = kOwner;
             t.ExpectRefused("ZAVJY:100", Ix("100", "120|134|", owner + "|wrong|"));
             t.ExpectRefused("ZAVJY:100", Ix("100", "120|1214|1248|", owner + "|1|x|"));
             t.ExpectRefused("ZAVJY:112", Ix("112", "120|125|134|", owner + "|9|wrong|"));
             t.ExpectRefused("ZAVJY:login", Ix("0", "1,user_id|2,password|", owner + "|wrong|"));
             t.ExpectRefused("ZAVJY:300", Ix("300", "1250|", "0123456789ABCDEF|"));
         }});
    rows.push_back(SameForEveryone("NOTICE:QueryNotice", R"([{"@POS":"0","@COUNT":"5"}])"));
    rows.push_back(SameForEveryone("VersionAdm2:QueryUpgradeInfo", Ix("1114", "1|", "1|")));
    // A message to the owner is the owner's: the others are told there is
    // no such message and mark nothing.
    rows.push_back(
        {{"inet named CMS:ClientPMContent", "inet named CMS:SetReadFlag"}, [](ServiceAccess& t) {
             const std::string id = t.program_->message_centre.MessageId(kOwner, "31000");
             t.ExpectRefused("CMS:ClientPMContent", R"([{"msgid":")" + id + R"("}])");
             t.ExpectRefused("CMS:SetReadFlag", R"([{"msg_id":")" + id + R"(","read_flag":"1"}])");
             EXPECT_FALSE(t.program_->shell.read(id));
             EXPECT_EQ(Status(t.Named(*t.owner_, "CMS:ClientPMContent",
                                      R"([{"msgid":")" + id + R"("}])")),
                       0);
         }});
    // Bindings: the owner's list and a trade account's binding are told to
    // the owner alone; no one else undoes or takes them.
    rows.push_back(
        {{"inet named PUL.cget_zh_connect", "inet named PUL.connect_account"},
         [](ServiceAccess& t) {
             const std::string owner = kOwner;
             const std::string account = "KHH-B-" + owner;
             const std::string bind =
                 R"([{"BD_AID":")" + account +
                 R"(","OPT":"1","BD_ATYPE":"1008","BD_LOGINYYB":"0101","BD_SID":{"DLZH":"x"}}])";
             ASSERT_EQ(Status(t.Named(*t.owner_, "PUL.connect_account", bind)), 0);
             const std::string lookup =
                 R"([{"BTYPE":"300","ATYPE":"1008","AID":")" + account + R"("}])";
             const std::string list = R"([{"ATYPE":"340","AID":")" + owner + R"("}])";
             for (auto& [who, c] : t.Strangers()) {
                 const Answer found = t.Named(*c, "PUL.cget_zh_connect", lookup);
                 EXPECT_EQ(found.text.find(owner), std::string::npos) << who;
                 EXPECT_TRUE(Refused(t.Named(*c, "PUL.cget_zh_connect", list))) << who;
                 EXPECT_TRUE(Refused(t.Named(*c, "PUL.connect_account", bind))) << who;
                 EXPECT_TRUE(Refused(
                     t.Named(*c, "PUL.connect_account",
                             R"([{"BD_AID":")" + account + R"(","OPT":"0","BD_ATYPE":"1008"}])")))
                     << who;
             }
             EXPECT_NE(t.Named(*t.owner_, "PUL.cget_zh_connect", lookup).text.find(owner),
                       std::string::npos);
         }});
    // A serial number is the caller's own; one not handed out polls
    // nothing.
    rows.push_back({{"inet named PUL.apply_sn", "inet named PUL.try_bind"}, [](ServiceAccess& t) {
                        std::set<std::string> serials;
                        for (auto& [who, c] : t.Everyone()) {
                            const Answer a = t.Named(*c, "PUL.apply_sn", "[{}]");
                            const size_t at = a.text.rfind("[\"SN");
                            ASSERT_NE(at, std::string::npos) << who;
                            serials.insert(a.text.substr(at + 2, 10));
                        }
                        EXPECT_EQ(serials.size(), 4u);
                        t.ExpectRefused("PUL.try_bind", R"([{"PHONEID":"SN00000000"}])");
                    }});
    // The message centre: each caller's own store; the owner's stays as it
    // was whatever the others read, mark or delete.
    rows.push_back(
        {{"inet named CMS.1022", "inet named CMS:ClientDelMsg", "inet named CMS:SetAllRead",
          "inet named CMS:QueryMsgCount", "inet named CMS:GetColumns",
          "inet named CMS:GetSubColumns", "inet named CMS:Subscribe"},
         [](ServiceAccess& t) {
             auto& centre = t.program_->message_centre;
             const std::string id = centre.MessageId(kOwner, "31000");
             const std::string prefix = id.substr(0, id.size() - 5);
             const Answer before = t.Named(*t.owner_, "CMS:QueryMsgCount", "[{}]");
             const Answer columns = t.Named(*t.owner_, "CMS:GetSubColumns", "[{}]");
             for (auto& [who, c] : t.Strangers()) {
                 for (const char* category : {"1", "3", "5"})
                     EXPECT_EQ(t.Named(*c, "CMS.1022",
                                       std::string(R"([{"count":"100","pos":"0","category":")") +
                                           category + R"("}])")
                                   .text.find(prefix),
                               std::string::npos)
                         << who;
                 t.Named(*c, "CMS:SetAllRead", "[{}]");
                 t.Named(*c, "CMS:ClientDelMsg", R"([{"msg_id":")" + id + R"(","category":"3"}])");
                 t.Named(*c, "CMS:Subscribe", R"([{"col_id":"col6","subscribe":"1","seq":"1"}])");
                 EXPECT_EQ(t.Named(*c, "CMS:GetColumns", "[{}]").text.find(prefix),
                           std::string::npos);
             }
             EXPECT_EQ(t.Named(*t.owner_, "CMS:QueryMsgCount", "[{}]").text, before.text);
             EXPECT_EQ(t.Named(*t.owner_, "CMS:GetSubColumns", "[{}]").text, columns.text);
             EXPECT_EQ(centre.Category(3, kOwner).size(), 100u);
         }});
    rows.push_back({{"inet named NOTICE.1201"}, [](ServiceAccess& t) {
                        t.ExpectSameForEveryone("NOTICE.1201",
                                                R"([{"CONTENT":"ok","COMMWAY":{"Phone":"1"}}])");
                    }});
    // The chat: its login and messages are the login's own.
    rows.push_back(NamingTheOwner({"inet named IMS.100"}, "IMS.100",
                                  [](const std::string& z) { return Ix("100", "120|", z + "|"); }));
    for (const char* name : {"IMS.5718", "IMS.5830", "IMS.5728", "IMS.5720"})
        rows.push_back(
            SameForEveryone(name, Ix(std::string(name).substr(4), "5103|5124|", "D001|3|")));
    rows.push_back({{"inet named IMS.5734"}, [](ServiceAccess& t) {
                        ServiceAccess::ChatLogin(*t.other_, kOther);
                        t.ExpectRefused("IMS.5734",
                                        Ix("5734", "5080|5104|5105|120|",
                                           "adv_li|4|text|kw_Z" + std::string(kOwner) + "|"));
                    }});
    // A file the owner uploaded is sent by the owner only.
    rows.push_back(
        {{"inet named IMS.5738"}, [](ServiceAccess& t) {
             const std::string partner = "kw_Z" + std::string(kOther);
             fs::create_directories(t.program_->inet.files().root() + "/mypic/" + partner);
             const std::string name = "mypic|" + partner + "|owner.jpg";
             ASSERT_TRUE(t.owner_->Upload(name, "the owner's picture"));
             ServiceAccess::ChatLogin(*t.other_, kOther);
             t.ExpectRefused(
                 "IMS.5738",
                 Ix("5738", "5080|5105|",
                    partner + "|" + loopback::ixtext::Escape("mypic\\" + partner + "\\owner.jpg") +
                        "|"));
             EXPECT_FALSE(t.other_->Download(name));
         }});
    // The queue: a ticket is its connection's.
    rows.push_back(
        {{"inet named IMS.5874", "inet named IMS.5880", "inet named IMS.5876"},
         [](ServiceAccess& t) {
             const Answer took = t.Named(*t.owner_, "IMS.5874", Ix("5874", "5124|", "1|"));
             const size_t at = took.text.find("\r\nQ");
             ASSERT_NE(at, std::string::npos) << took.text;
             const std::string ticket = took.text.substr(at + 2, took.text.find('|', at) - at - 2);
             for (auto& [who, c] : t.Strangers()) {
                 EXPECT_EQ(
                     t.Named(*c, "IMS.5874", Ix("5874", "5124|", "1|")).text.find(ticket + "|"),
                     std::string::npos)
                     << who;
                 EXPECT_TRUE(
                     Refused(t.Named(*c, "IMS.5880", Ix("5880", "5310|5124|", ticket + "|1|"))))
                     << who;
                 t.Named(*c, "IMS.5876", Ix("5876", "5310|", ticket + "|"));
             }
             // Untouched: three ahead, one off at this first poll.
             EXPECT_NE(t.Named(*t.owner_, "IMS.5880", Ix("5880", "5310|5124|", ticket + "|1|"))
                           .text.find("\r\n2|0|0|0|"),
                       std::string::npos);
         }});
    rows.push_back({{"inet named IMS.5908"}, [](ServiceAccess& t) {
                        for (auto& [who, c] : t.Everyone())
                            EXPECT_NE(t.Named(*c, "IMS.5908",
                                              Ix("5908", "5105|",
                                                 testsupport::Converted("GBK", "UTF-8", "开户|")))
                                          .text.find("网上开户"),
                                      std::string::npos)
                                << who;
                    }});
    // The operator's alone: no client's connection changes a user's list,
    // whoever it is, without the control key.
    rows.push_back(
        {{"inet named control"}, [](ServiceAccess& t) {
             const std::string store =
                 std::string("selfstock=") + kOwner + "&group=mine&device=x&list=1600001\r\n";
             for (auto& [who, c] : t.Everyone()) {
                 EXPECT_TRUE(Refused(t.Named(*c, "control", store))) << who;
                 EXPECT_TRUE(Refused(t.Named(*c, "control", "key=wrong&" + store))) << who;
             }
             EXPECT_FALSE(
                 fs::exists(t.folder_.Path() + "/selfstock/Z" + std::string(kOwner) + "/mine.blk"));
             EXPECT_EQ(
                 t.Named(*t.none_, "control", std::string("key=") + kControlKey + "&" + store).text,
                 "ok");
         }});
    // The market's user services name the login's own account.
    rows.push_back(NamingTheOwner(
        {"inet named ZXG:QueryVer"}, "ZXG:QueryVer",
        [](const std::string& z) { return Ix("ZXG:QueryVer", "1,ZAVID|", z + "|"); }));
    rows.push_back(NamingTheOwner(
        {"inet named ZXG:DownSelfStock"}, "ZXG:DownSelfStock", [](const std::string& z) {
            return Ix("ZXG:DownSelfStock", "1,ZAVID|2,GroupName|", z + "|zxg|");
        }));
    rows.push_back(
        NamingTheOwner({"inet named ZXG:UpSelfStock"}, "ZXG:UpSelfStock", [](const std::string& z) {
            return Ix("ZXG:UpSelfStock", "1,ZAVID|2,GroupName|3,SelfStock|", z + "|zxg|1600001|");
        }));
    const auto r_account = [](const std::string& extra) {
        return [extra](const std::string& z) {
            return R"([{"r_account":")" + z.substr(1) + R"(","flag":"-1",)" + extra + "}]";
        };
    };
    rows.push_back(NamingTheOwner({"inet named CMS:GetStockSubscribes"}, "CMS:GetStockSubscribes",
                                  r_account(R"("col_from":"101")")));
    rows.push_back(NamingTheOwner(
        {"inet named CMS:StockSubscribe"}, "CMS:StockSubscribe",
        r_account(R"("stock_code":"600001","set_code":"1","sub_flag":"1","unsub_flag":"0")")));
    rows.push_back(NamingTheOwner({"inet named CMS:GetSubColumns2"}, "CMS:GetSubColumns2",
                                  r_account(R"("col_from":"101")")));
    rows.push_back(NamingTheOwner({"inet named CMS:Subscribe2"}, "CMS:Subscribe2",
                                  r_account(R"("col_id":"1001","subscribe":"1")")));
    rows.push_back(SameForEveryone("CMS:GetColumns2", R"([{"col_from":"101"}])"));
    rows.push_back(
        {{"inet named PDataSvc.5100", "inet named PDataSvc.5102", "inet named PDataSvc.5106"},
         [](ServiceAccess& t) {
             const std::string z = ServiceAccess::Zavid(kOwner);
             ASSERT_NE(t.Named(*t.owner_, "PDataSvc.5100",
                               Ix("5100", "1000|1001|1002|1003|1004|1005|1006|",
                                  z + "|600001|1|9|0|0|0|"))
                           .text.find("STRUCT=5103"),
                       std::string::npos);
             t.ExpectRefused("PDataSvc.5100", Ix("5100", "1000|1001|1002|1003|1004|1005|1006|",
                                                 z + "|600002|1|9|0|0|0|"));
             t.ExpectRefused("PDataSvc.5102", Ix("5102", "1000|", z + "|"));
             for (int n = 0; n < 4; ++n)
                 t.ExpectRefused("PDataSvc.5106",
                                 Ix("5106", "1010|", z + "-" + std::to_string(n) + "|"));
             const std::string listed =
                 t.Named(*t.owner_, "PDataSvc.5102", Ix("5102", "1000|", z + "|")).text;
             EXPECT_NE(listed.find("600001"), std::string::npos);
             EXPECT_EQ(listed.find("600002"), std::string::npos);
         }});
    for (const char* name : {"ZX:NewsList", "ZX:NewsArticle", "ZX:NoticeList"})
        rows.push_back(SameForEveryone(
            name, R"([{"column":"yw","page":"1","id":"yw-1","codes":"1:600001"}])"));
    rows.push_back(
        {{"inet named ZXG.CLOUD_COLLECT_ADD", "inet named ZXG.CLOUD_COLLECT_QUERY",
          "inet named ZXG.CLOUD_COLLECT_ISEXIST", "inet named ZXG.CLOUD_COLLECT_DELETE"},
         [](ServiceAccess& t) {
             const std::string z = ServiceAccess::Zavid(kOwner);
             const Answer added =
                 t.Named(*t.owner_, "ZXG.CLOUD_COLLECT_ADD",
                         R"([{"ZAVID":")" + z + R"(","CollectType":"1","Collect":"owner-url"}])");
             ASSERT_EQ(Status(added), 0) << added.text;
             const std::string id = added.text.substr(added.text.rfind("[\"") + 2, 1);
             t.ExpectRefused("ZXG.CLOUD_COLLECT_ADD",
                             R"([{"ZAVID":")" + z + R"(","CollectType":"1","Collect":"x"}])");
             t.ExpectRefused("ZXG.CLOUD_COLLECT_QUERY",
                             R"([{"ZAVID":")" + z + R"(","Pos":"0","Count":"20"}])");
             t.ExpectRefused(
                 "ZXG.CLOUD_COLLECT_ISEXIST",
                 R"([{"ZAVID":")" + z + R"(","CollectType":"1","Collect":"owner-url"}])");
             t.ExpectLoginRefused("ZXG.CLOUD_COLLECT_DELETE", R"([{"CollectID":")" + id + R"("}])");
             t.Named(*t.other_, "ZXG.CLOUD_COLLECT_DELETE", R"([{"CollectID":")" + id + R"("}])");
             EXPECT_NE(t.Named(*t.owner_, "ZXG.CLOUD_COLLECT_QUERY",
                               R"([{"ZAVID":")" + z + R"(","Pos":"0","Count":"20"}])")
                           .text.find("owner-url"),
                       std::string::npos);
         }});
    rows.push_back({{"inet named SHARE:shareinsert"}, [](ServiceAccess& t) {
                        for (auto& [who, c] : t.Everyone()) {
                            const Answer a =
                                t.Named(*c, "SHARE:shareinsert",
                                        R"([{"share_content":"x","share_channel":"1"}])");
                            EXPECT_EQ(Status(a), 0) << who;
                            EXPECT_NE(a.text.find("share.loopback.invalid"), std::string::npos);
                        }
                    }});
    // A subscription is the caller's own connection's (the clock stands: no
    // push comes while the test runs).
    rows.push_back(
        {{"inet named FastHQ.Subscribe"}, [](ServiceAccess& t) {
             for (auto& [who, c] : t.Everyone()) {
                 EXPECT_EQ(Status(t.Named(*c, "FastHQ.Subscribe",
                                          Ix("FastHQ.Subscribe", "1,SC|2,CODE|", "1|600001|"))),
                           0)
                     << who;
                 t.Named(*c, "FastHQ.Subscribe", Ix("FastHQ.Subscribe", "1,Unused|", "1|"));
             }
         }});
    return rows;
}

// The file service: an uploaded file is its uploader's (and the chat
// partners' it was sent to), the server's own files anyone's; an upload's
// handle is its connection's.
std::vector<Row> FileRows() {
    return {
        {{"inet stream ZAVDFS.DownLoad", "inet stream ZAVDFS.DownLoadEX"},
         [](ServiceAccess& t) {
             ASSERT_TRUE(t.owner_->Upload("owner-file.txt", "the owner's"));
             for (bool resumable : {false, true}) {
                 for (auto& [who, c] : t.Strangers()) {
                     EXPECT_FALSE(c->Download("owner-file.txt", resumable)) << who;
                     EXPECT_TRUE(c->Download("msgpic0.png", resumable)) << who;
                 }
                 EXPECT_EQ(t.owner_->Download("owner-file.txt", resumable), "the owner's");
             }
         }},
        {{"inet stream ZAVDFS.Delete", "inet stream ZAVDFS.UpLoadHead",
          "inet stream ZAVDFS.UpLoadBody", "inet stream ZAVDFS.UpLoadOver"},
         [](ServiceAccess& t) {
             ASSERT_TRUE(t.owner_->Upload("kept.txt", "kept"));
             const uint64_t handle = t.owner_->Head("pending.txt", "pending");
             ASSERT_NE(handle, 0u);
             for (auto& [who, c] : t.Strangers()) {
                 EXPECT_NE(c->Result("ZAVDFS.Delete", DeleteBody("kept.txt")), 0) << who;
                 EXPECT_EQ(c->Head("kept.txt", "replaced"), 0u) << who;
                 EXPECT_NE(c->Result("ZAVDFS.UpLoadBody", BlockBody(handle, "strange")), 0) << who;
                 EXPECT_NE(c->Result("ZAVDFS.UpLoadOver", OverBody(handle)), 0) << who;
             }
             EXPECT_EQ(t.owner_->Result("ZAVDFS.UpLoadBody", BlockBody(handle, "pending")), 0);
             EXPECT_EQ(t.owner_->Result("ZAVDFS.UpLoadOver", OverBody(handle)), 0);
             EXPECT_EQ(t.owner_->Download("kept.txt"), "kept");
             EXPECT_EQ(t.owner_->Download("pending.txt"), "pending");
         }},
    };
}

// Families: every service of a server's kind under one rule, each tried by
// its name.
struct Family {
    std::string server, kind;
    loopback::Access access;
    std::function<void(ServiceAccess&, const std::string& name)> check;
};

std::vector<Family> Families() {
    return {
        // Market data and the echo redirect answer everyone alike.
        {"inet", "redirect", loopback::Access::kOpen,
         [](ServiceAccess& t, const std::string& name) {
             Bytes option;
             Put16(option, static_cast<uint32_t>(std::stoul(name)));
             option.push_back(0);
             Bytes record(40, 0);
             record[0] = 1;
             const std::string code = "600001";
             std::copy(code.begin(), code.end(), record.begin() + 2);
             std::optional<Answer> first;
             for (auto& [who, c] : t.Everyone()) {
                 const Answer a = ServiceAccess::Read(c->Call(9908, record, option));
                 if (!first) first = a;
                 EXPECT_EQ(a.function, first->function) << who;
                 EXPECT_EQ(a.text, first->text) << who;
             }
         }},
        // The phone check and the symbol search answer everyone alike.
        {"inet", "raw", loopback::Access::kOpen,
         [](ServiceAccess& t, const std::string& name) {
             Bytes body(33, 0);
             std::copy(kOwner, kOwner + 11, body.begin());
             std::optional<Answer> first;
             for (auto& [who, c] : t.Everyone()) {
                 const Answer a =
                     ServiceAccess::Read(c->Call(static_cast<uint16_t>(std::stoul(name)), body));
                 if (!first) first = a;
                 EXPECT_EQ(a.text, first->text) << who;
             }
         }},
        // An invoke without the RPC login of its connection is refused,
        // whatever the connection's other logins.
        {"inet", "rpc", loopback::Access::kUser,
         [](ServiceAccess& t, const std::string&) {
             for (auto& [who, c] : t.Everyone()) {
                 const auto answer = c->Call(4565, Of("x"), Of("x"));
                 ASSERT_TRUE(answer) << who;
                 EXPECT_EQ(answer->function, kError) << who;
             }
         }},
        // Every trade call names its login and trade password: a call with
        // another's login and a wrong password, or with none, is refused.
        {"http", "trade", loopback::Access::kUser,
         [](ServiceAccess& t, const std::string& name) {
             const uint32_t function = static_cast<uint32_t>(std::stoul(name));
             tradeclient::TradeClient client(t.program_->http.port());
             EXPECT_EQ(client.Call(function, "", "wrong").rfind("E|-51|", 0), 0u) << name;
             client.Send(function, "F125=1&");
             EXPECT_EQ(tradeclient::WireUtf8(client.Receive().second).rfind("E|-51|", 0), 0u)
                 << name;
         }},
        // The echo trade function answers the call's own text.
        {"http", "trade", loopback::Access::kOpen,
         [](ServiceAccess& t, const std::string& name) {
             tradeclient::TradeClient one(t.program_->http.port()), two(t.program_->http.port());
             const std::string text = "probe=1";
             EXPECT_EQ(one.Call(static_cast<uint32_t>(std::stoul(name)), text),
                       two.Call(static_cast<uint32_t>(std::stoul(name)), text));
         }},
    };
}

TEST_F(ServiceAccess, EveryServiceRefusesStrangersOrAnswersTheirOwnDataOnly) {
    std::vector<Row> rows = NamedRows();
    for (Row& row : FileRows()) rows.push_back(std::move(row));
    std::map<std::string, const Row*> by_service;
    for (const Row& row : rows)
        for (const std::string& service : row.services) {
            EXPECT_EQ(by_service.count(service), 0u) << service << " has two rows";
            by_service[service] = &row;
        }
    const std::vector<Family> families = Families();
    std::set<const Row*> tried;
    std::set<std::string> registered;
    for (const loopback::ServiceEntry& entry : program_->Registry()) {
        const std::string service = entry.server + " " + entry.kind + " " + entry.name;
        registered.insert(service);
        SCOPED_TRACE(service);
        ForgetGuesses();
        if (auto it = by_service.find(service); it != by_service.end()) {
            if (tried.insert(it->second).second) it->second->check(*this);
            continue;
        }
        const Family* family = nullptr;
        for (const Family& f : families)
            if (f.server == entry.server && f.kind == entry.kind && f.access == entry.rule.access)
                family = &f;
        if (family == nullptr) {
            ADD_FAILURE() << "no row for " << service << " ("
                          << loopback::AccessName(entry.rule.access) << ")";
            continue;
        }
        family->check(*this, entry.name);
    }
    for (const auto& [service, row] : by_service)
        EXPECT_EQ(registered.count(service), 1u) << "a row for " << service << ", which is gone";
}

// The docs' table of services is the registry's, as the program's
// "--list services" prints it with the market on.
TEST_F(ServiceAccess, TheDocumentedTableIsTheRegistrys) {
    std::ifstream in(std::string(LOOPBACK_DOCS) + "/loopback-server.md");
    ASSERT_TRUE(in);
    std::stringstream docs;
    docs << in.rdbuf();
    const std::string text = docs.str();
    const std::string begin = "<!-- services: loopback-server --market N --list services -->\n";
    const std::string end = "<!-- end of services -->";
    const size_t from = text.find(begin);
    ASSERT_NE(from, std::string::npos) << "docs/loopback-server.md has no table of services";
    const size_t to = text.find(end, from);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(text.substr(from + begin.size(), to - from - begin.size()),
              loopback::AccessTable(program_->Registry()))
        << "print it with: loopback-server --market 1 --list services";
}

}  // namespace
