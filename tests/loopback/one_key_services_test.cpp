// The one-key registration on the server: serial numbers bound only by the
// carrier's report of a message that is exactly one of them from a mobile
// number; the poll's answers while waiting, at the binding (a token that
// logs the new account in once) and after it; serial numbers that expire at
// their exact edge; and the services through a raw client.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "iconv_text.h"
#include "loopback/one_key.h"
#include "service_fixture.h"

namespace {

using loopback::OneKeyBindings;

TEST(OneKeyBindings, TheCarriersReportBindsTheSerialNumberItCarries) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    OneKeyBindings bindings;
    const std::string serial = bindings.Apply();
    ASSERT_EQ(serial.size(), 10u);
    EXPECT_EQ(serial.rfind("SN", 0), 0u);
    EXPECT_NE(bindings.Apply(), serial);
    EXPECT_EQ(bindings.Check(serial).state, OneKeyBindings::State::kWaiting);
    EXPECT_EQ(bindings.Check("SN00000000x").state, OneKeyBindings::State::kUnknown);

    const struct {
        const char* from;
        std::string text;
    } refused[] = {{"1380000000", serial},         {"1380000000a", serial},
                   {"13800000001", serial + "1"},  {"13800000001", "SN"},
                   {"13800000001", "x " + serial}, {"13800000001", ""}};
    for (const auto& r : refused)
        EXPECT_FALSE(bindings.Deliver(r.from, r.text)) << r.from << r.text;
    EXPECT_TRUE(bindings.Deliver("13800000001", " " + serial + "\r\n"));
    EXPECT_FALSE(bindings.Deliver("13900000002", serial)) << "bound once, by the first sender";

    OneKeyBindings::Poll first = bindings.Check(serial);
    EXPECT_EQ(first.state, OneKeyBindings::State::kBound);
    EXPECT_EQ(first.phone, "13800000001");
    EXPECT_TRUE(first.first);
    EXPECT_FALSE(bindings.Check(serial).first);
}

TEST(OneKeyBindings, SerialNumbersExpireAtTheirExactEdge) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    OneKeyBindings bindings;
    const std::string waiting = bindings.Apply();
    const std::string late = bindings.Apply();
    clock.Advance(OneKeyBindings::kValidMillis - 1);
    EXPECT_TRUE(bindings.Deliver("13800000001", waiting));
    clock.Advance(1);
    EXPECT_FALSE(bindings.Deliver("13800000001", late));
    EXPECT_EQ(bindings.Check(waiting).state, OneKeyBindings::State::kUnknown);
}

class OneKeyServices : public LoopbackServiceTest {
protected:
    void SetUp() override {
        StartServer([this](loopback::InetServer& server) {
            loopback::AddOneKeyServices(server, bindings_);
        });
        if (HasFatalFailure()) return;
        socket_ = std::make_unique<rawclient::Socket>(server_->port());
    }
    std::string Call(const std::string& name, const std::string& body) {
        auto packet = CallNamed(*socket_, name, body);
        return packet ? testsupport::Converted("UTF-8", "GB18030", rawclient::Text(packet->body))
                      : std::string();
    }
    std::shared_ptr<OneKeyBindings> bindings_ = std::make_shared<OneKeyBindings>();
};

TEST_F(OneKeyServices, PollWaitsThenReportsTheBindingWithATokenOnce) {
    const std::string applied = Call("PUL.apply_sn", "[{}]");
    ASSERT_EQ(applied.rfind(R"([[0,"",1,"",0],["SN"],[{}],[")", 0), 0u) << applied;
    const std::string serial = applied.substr(applied.size() - 13, 10);
    ASSERT_EQ(applied, R"([[0,"",1,"",0],["SN"],[{}],[")" + serial + R"("]])");
    const std::string poll =
        R"([{"PHONEID":")" + serial + R"(","MACHINEID":"M-1","BUSITYPE":"0"}])";

    EXPECT_EQ(Call("PUL.try_bind", poll), R"([[0,"",1,"",0],["STATUS","PHONE"],[{},{}],["1",""]])");
    ASSERT_TRUE(bindings_->Deliver("13800000009", serial));
    EXPECT_FALSE(server_->accounts().Has("13800000009"));
    const std::string bound = Call("PUL.try_bind", poll);
    ASSERT_EQ(bound.rfind(R"([[0,"",1,"SSO-)", 0), 0u) << bound;
    EXPECT_NE(bound.find(R"(["2","13800000009"]])"), std::string::npos) << bound;
    EXPECT_TRUE(server_->accounts().Has("13800000009")) << "the new number is an account";
    const std::string token = bound.substr(bound.find("SSO-"), 28);
    EXPECT_EQ(server_->sign_on_tokens().Take(token), "13800000009");
    EXPECT_EQ(Call("PUL.try_bind", poll),
              R"([[0,"",1,"",0],["STATUS","PHONE"],[{},{}],["2","13800000009"]])")
        << "the token goes out once";

    EXPECT_EQ(Call("PUL.try_bind", R"([{"PHONEID":"SN12345678"}])").rfind("[[-1,", 0), 0u);
    EXPECT_EQ(Call("PUL.try_bind", "[{}]").rfind("[[-9,", 0), 0u);
}

}  // namespace
