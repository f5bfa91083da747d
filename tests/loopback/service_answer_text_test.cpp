// The exact answer texts of the named services that answer with IX
// datasets of several rows (quote subscription, self-selected lists,
// version query): header and option word, summary line, field tag line,
// rows, escapes and line ends, byte for byte, as the client's reader takes
// them.
#include <gtest/gtest.h>

#include "clock.h"
#include "loopback/market_service.h"
#include "loopback/upgrade.h"
#include "service_fixture.h"

using namespace rawclient;

namespace {

// The market side's answers end with a NUL.
std::string Z(std::string text) {
    text.push_back('\0');
    return text;
}

// A request as the client writes it: version 2 with keys in the tag line.
std::string Request(const std::string& name, const std::string& tags, const std::string& row) {
    return "IX,SPEC=2834,STRUCT=" + name + "\r\n" + tags + "\r\n" + row + "\r\n";
}

class ServiceAnswerTextTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        StartServer([&](loopback::InetServer& server) {
            market_ = std::make_unique<loopback::MarketService>(server, loopback::MarketConfig{},
                                                                folder_.Path());
            versions_.Register(server);
        });
        if (HasFatalFailure()) return;
        // Logged in as alice, whose lists the self-selected list services serve.
        socket_ = LoggedIn("alice");
    }

    std::string Call(const std::string& name, const std::string& text) {
        auto answer = CallNamed(*socket_, name, text);
        if (!answer) return "<no answer>";
        const Bytes body = p_.Plain(*answer).value_or(Bytes{});
        return std::string(body.begin(), body.end());
    }

    struct Case {
        const char* what;
        std::string name;
        std::string request;
        std::string answer;
    };
    void Expect(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(c.answer, Call(c.name, c.request));
        }
    }

    // Still: no quote push comes between a subscription and its answer.
    clib::ManualClock clock_{1773130000000};
    clib::ScopedClock scoped_{&clock_};
    std::unique_ptr<loopback::MarketService> market_;
    loopback::UpgradeService versions_;
};

TEST_F(ServiceAnswerTextTest, QuoteSubscriptionAnswers) {
    const std::string name = "FastHQ.Subscribe";
    const std::string head = "IX,SPEC=3874,STRUCT=FastHQ.Subscribe\r\n0||1|||\r\n";
    const std::string ok = "IX,SPEC=2850,STRUCT=FastHQ.Subscribe\r\n0||0|||\r\n\r\n";
    const std::string wrong =
        "IX,SPEC=2850,STRUCT=FastHQ.Subscribe\r\n-1|subscription of a wrong form|0|||\r\n\r\n";
    Expect({
        {"subscribed", name, head + "1,SC|2,CODE|\r\n0|000020|\r\n", Z(ok)},
        {"unknown security", name, head + "1,SC|2,CODE|\r\n0|777777|\r\n",
         Z("IX,SPEC=2850,STRUCT=FastHQ.Subscribe\r\n-1|no such security|0|||\r\n\r\n")},
        {"cancel form", name, head + "1,Unused|\r\n|\r\n", Z(ok)},
        {"no row", name, head + "1,SC|2,CODE|\r\n", Z(wrong)},
        {"no dataset", name, "subscribe 0 000020", Z(wrong)},
    });
}

TEST_F(ServiceAnswerTextTest, SelfStockListAnswers) {
    Expect({
        {"nothing stored", "ZXG:QueryVer", Request("ZXG:QueryVer", "1,ZAVID|", "alice|"),
         Z("IX,SPEC=2850,STRUCT=ZXG:QueryVer\r\n0||0|||\r\n1,GroupName|2,Version|3,IFZip|\r\n")},
        {"upload", "ZXG:UpSelfStock",
         Request("ZXG:UpSelfStock", "1,ZAVID|2,GroupName|3,DeviceName|4,IFZip|5,SelfStock|",
                 "alice|zxg|phone\\sa\\\\b|0|1600000\\r\\n0600001\\r\\n|"),
         Z("IX,SPEC=2850,STRUCT=ZXG:UpSelfStock\r\n0||1|||\r\n1,Version|2,GroupName|\r\n"
           "a51c36034511f1d37aa6c18efd57b8a5|zxg|\r\n")},
        {"second list", "ZXG:UpSelfStock",
         Request("ZXG:UpSelfStock", "1,ZAVID|2,GroupName|3,DeviceName|4,IFZip|5,SelfStock|",
                 "alice|g2|tablet|0|0000001\\r\\n|"),
         Z("IX,SPEC=2850,STRUCT=ZXG:UpSelfStock\r\n0||1|||\r\n1,Version|2,GroupName|\r\n"
           "25eac0f6d15794ef9ffcf40a6f6da5ae|g2|\r\n")},
        {"versions", "ZXG:QueryVer", Request("ZXG:QueryVer", "1,ZAVID|", "alice|"),
         Z("IX,SPEC=2850,STRUCT=ZXG:QueryVer\r\n0||2|||\r\n1,GroupName|2,Version|3,IFZip|\r\n"
           "g2|25eac0f6d15794ef9ffcf40a6f6da5ae|1|\r\nzxg|a51c36034511f1d37aa6c18efd57b8a5|1|"
           "\r\n")},
        {"download", "ZXG:DownSelfStock",
         Request("ZXG:DownSelfStock", "1,ZAVID|2,GroupName|", "alice|zxg|"),
         Z("IX,SPEC=2850,STRUCT=ZXG:DownSelfStock\r\n0||1|||\r\n"
           "1,Version|2,SelfStock|3,DeviceName|4,GroupName|5,IFZip|\r\n"
           "a51c36034511f1d37aa6c18efd57b8a5|1600000\\r\\n0600001\\r\\n|phone\\sa\\\\b|zxg|0|"
           "\r\n")},
        {"no such list", "ZXG:DownSelfStock",
         Request("ZXG:DownSelfStock", "1,ZAVID|2,GroupName|", "alice|none|"),
         Z("IX,SPEC=2850,STRUCT=ZXG:DownSelfStock\r\n-2|自选股不存在|0|||\r\n\r\n")},
        {"another account", "ZXG:QueryVer", Request("ZXG:QueryVer", "1,ZAVID|", "..|"),
         Z("IX,SPEC=2850,STRUCT=ZXG:QueryVer\r\n-7|账号不符|0|||\r\n\r\n")},
        {"bad group", "ZXG:DownSelfStock",
         Request("ZXG:DownSelfStock", "1,ZAVID|2,GroupName|", "Zalice|..|"),
         Z("IX,SPEC=2850,STRUCT=ZXG:DownSelfStock\r\n-1|自选股账号或分组名无效|0|||\r\n\r\n")},
    });
}

TEST_F(ServiceAnswerTextTest, VersionQueryAnswers) {
    loopback::UpgradeOffer a;
    a.name = "core";
    a.file_name = "core-2.zip";
    a.unzip_path = "lib|x";
    a.bytes = Of("core package");
    loopback::UpgradeOffer b;
    b.name = "skin";
    b.file_name = "http://127.0.0.1/skin.zip";
    b.md5 = "00112233445566778899aabbccddeeff";
    b.url_type = 2;
    b.size = 77;
    versions_.SetOffers({a, b});
    const std::string name = "VersionAdm2:QueryUpgradeInfo";
    const std::string request =
        Request(name, "1,DeviceName|2,ClientVer|3,ModuleInfo|", "dev|1.0|skin,00;core,11;|");
    const std::string tags =
        "1,PKGType|2,PKGName|3,PKGFileName|4,PKGMD5|5,UnZipPath|6,PKGSize|7,UpType|"
        "8,LastestVersion|9,URLType|10,UNZip|11,VersionST|\r\n";
    const std::string head = "IX,SPEC=546,STRUCT=VersionAdm2:QueryUpgradeInfo\r\n";
    Expect({{"two offers", name, request,
             head + "0||2|||\r\n" + tags +
                 "1|core|core-2.zip|a0ed94e200e8bc3f9297df2c4c020dab|lib\\sx|12|1|0X10|0|1|0|\r\n"
                 "1|skin|http://127.0.0.1/skin.zip|00112233445566778899aabbccddeeff||77|1|0X10|2|1|"
                 "0|\r\n"}});
    versions_.SetOffers({a});
    Expect({{"held already", name,
             Request(name, "1,DeviceName|2,ClientVer|3,ModuleInfo|",
                     "dev|1.0|core,A0ED94E200E8BC3F9297DF2C4C020DAB;|"),
             head + "0||0|||\r\n" + tags}});
    loopback::UpgradeFaults faults;
    faults.query_error = -7;
    faults.query_message = "no|upgrade\r\nnow";
    versions_.SetFaults(faults);
    Expect({{"refused", name, request, head + "-7|no\\supgrade\\r\\nnow|0|||\r\n" + tags}});
}

}  // namespace
