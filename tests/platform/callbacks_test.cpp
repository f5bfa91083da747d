// Call-back records, notices, the system log and the device facts: a strong
// record keeps its requester alive until the answer, a weak one reaches
// nobody once its receiver is gone, a receiver gets only the operations it
// implements, and observers go with their owners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_info.h"
#include "notification_center.h"
#include "object.h"
#include "system_log.h"
#include "temp_folder.h"

namespace {

using platform::Dictionary;
using platform::Value;

// A page that sends a request and takes the answer in OnAnswer.
class Page : public platform::Object {
public:
    explicit Page(int* pAlive) : m_pAlive(pAlive) { ++*m_pAlive; }
    ~Page() override { --*m_pAlive; }
    void OnAnswer(const Value& answer, const Value& param) {
        answers.push_back(answer["ERR_CODE"].StringValue() + "/" + param.StringValue());
    }
    void OnConnected(const Value& error) { answers.push_back("connected:" + error.StringValue()); }
    std::vector<std::string> answers;

private:
    int* m_pAlive;
};

class Other : public platform::Object {};

TEST(StrongCallback, KeepsTheRequesterAliveUntilTheAnswer) {
    int alive = 0;
    platform::StrongCallback record;
    std::weak_ptr<Page> watch;
    {
        auto page = std::make_shared<Page>(&alive);
        watch = page;
        record = platform::StrongCallback(
            page, platform::Operation2(&Page::OnAnswer, "OnAnswer:Param:"), "p1");
    }
    ASSERT_EQ(alive, 1) << "the page left its screen, the record keeps it";
    EXPECT_TRUE(record.Call(Value(Dictionary{{"ERR_CODE", 0}})));
    EXPECT_EQ(watch.lock()->answers, std::vector<std::string>{"0/p1"});
    record = platform::StrongCallback();
    EXPECT_EQ(alive, 0) << "dropped with the record after its one delivery";

    // A one-object operation (a connection call-back) gets no parameter.
    auto page = std::make_shared<Page>(&alive);
    platform::StrongCallback connect(page, platform::Operation1(&Page::OnConnected), "unused");
    EXPECT_TRUE(connect.CallWithOne("timed out"));
    EXPECT_EQ(page->answers, std::vector<std::string>{"connected:timed out"});

    // A receiver of another class does not implement the operation.
    platform::StrongCallback wrong(std::make_shared<Other>(),
                                   platform::Operation2(&Page::OnAnswer));
    EXPECT_FALSE(platform::Operation2(&Page::OnAnswer).ImplementedBy(wrong.Receiver().get()));
    EXPECT_FALSE(wrong.Call(Value()));
    EXPECT_FALSE(platform::StrongCallback().Call(Value()));
}

// A notify protocol with optional operations: one small interface each.
struct OnTickUpdate {
    virtual ~OnTickUpdate() = default;
    virtual void OnTick(const std::string& code, int64_t market, const Value& param) = 0;
};
struct OnViewRefresh {
    virtual ~OnViewRefresh() = default;
    virtual void OnRefresh(uint64_t page, const Value& param) = 0;
};

class TickOnly : public platform::Object, public OnTickUpdate {
public:
    void OnTick(const std::string& code, int64_t market, const Value& param) override {
        ticks.push_back(code + "@" + std::to_string(market) + "/" + param.StringValue());
    }
    std::vector<std::string> ticks;
};

TEST(WeakReceiver, ReachesOnlyLivingReceiversAndTheirOwnOperations) {
    auto receiver = std::make_shared<TickOnly>();
    platform::WeakReceiver<platform::Object> record(receiver, "param");
    EXPECT_TRUE(record.Notify(&OnTickUpdate::OnTick, std::string("600000"), int64_t(1)));
    EXPECT_FALSE(record.Notify(&OnViewRefresh::OnRefresh, uint64_t(3)))
        << "not implemented: skipped";
    EXPECT_EQ(receiver->ticks, std::vector<std::string>{"600000@1/param"});

    receiver.reset();  // gone without unregistering
    EXPECT_TRUE(record.Expired());
    EXPECT_FALSE(record.Notify(&OnTickUpdate::OnTick, std::string("000001"), int64_t(0)));
    EXPECT_EQ(record.Param().StringValue(), "param") << "the parameter is held strongly";
}

TEST(NotificationCenter, ObserversGoWithTheirOwners) {
    platform::NotificationCenter center;
    std::vector<std::string> seen;
    int ownerA = 0, ownerB = 0;
    auto keepA1 = center.AddObserver(&ownerA, "Quote", [&](const platform::Notification& n) {
        seen.push_back("A1:" + n.object.StringValue());
    });
    auto keepA2 = center.AddObserver(&ownerA, "Trade", [&](const platform::Notification& n) {
        seen.push_back("A2:" + n.userInfo["id"].StringValue());
    });
    {
        auto keepB = center.AddObserver(
            &ownerB, "", [&](const platform::Notification& n) { seen.push_back("B:" + n.name); });
        center.Post("Quote", "600000");
        center.Post("Trade", Value(), Dictionary{{"id", 7}});
    }  // B's observation ends with its handle
    center.Post("Quote", "000001");
    center
        .AddObserver(&ownerA, "Trade", [&](const platform::Notification&) { seen.push_back("A3"); })
        .Detach();  // stays until its owner goes
    center.Post("Trade");
    center.RemoveObserver(&ownerA);
    center.Post("Quote", "none");
    center.Post("Trade");
    EXPECT_EQ(seen, (std::vector<std::string>{"A1:600000", "B:Quote", "A2:7", "B:Trade",
                                              "A1:000001", "A2:", "A3"}));
}

TEST(NotificationCenter, ObserverRemovedByAnEarlierOneIsNotCalled) {
    platform::NotificationCenter center;
    int owner = 0, calls = 0;
    auto first = center.AddObserver(nullptr, "N", [&](const platform::Notification&) {
        center.RemoveObserver(&owner);
        center.Post("Other");  // posting from an observer is allowed
    });
    auto second = center.AddObserver(&owner, "N", [&](const platform::Notification&) { ++calls; });
    center.Post("N");
    EXPECT_EQ(calls, 0);
}

TEST(SystemLog, CaptureSeesEveryLine) {
    platform::LogCapture capture;
    platform::SystemLogf("OnTPSerLogin: %s",
                         Value(Dictionary{{"ERR_CODE", 0}}).Description().c_str());
    platform::SystemLog("second line");
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"OnTPSerLogin: {\"ERR_CODE\":0}", "second line"}));
    EXPECT_TRUE(capture.Contains("ERR_CODE"));
    EXPECT_FALSE(capture.Contains("absent"));
}

TEST(DeviceInfo, FactsAndNameServers) {
    EXPECT_EQ(platform::SystemVersion(), "9.3");
    EXPECT_EQ(platform::PlatformName(), "iphone");
    TempFolder folder;
    const std::string conf = folder.Write("resolv.conf",
                                          "# comment\n"
                                          "search example.test\n"
                                          "nameserver 127.0.0.53\n"
                                          "nameserver   ::1\n"
                                          "nameserver fe80::1%eth0\n"
                                          "nameserver not-an-address\n"
                                          "nameserver\n"
                                          "options edns0\n"
                                          "nameserver 10.0.0.1 trailing\n");
    EXPECT_EQ(platform::NameServers(conf),
              (std::vector<std::string>{"127.0.0.53", "::1", "fe80::1%eth0", "10.0.0.1"}));
    EXPECT_TRUE(platform::NameServers(folder / "missing").empty());
}

}  // namespace
