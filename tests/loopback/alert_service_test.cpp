// The price alerts of the personal data service through a raw client: an
// alert stored per security and user, listed as the dataset "5103" the
// client reads by field id, replaced under a new id, deleted by id, kept in
// the user's file, and refused requests.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "clock.h"
#include "loopback/ix_text_codec.h"
#include "loopback/market_model.h"
#include "loopback/market_service.h"
#include "market_time.h"
#include "service_fixture.h"
#include "wait_until.h"

using namespace rawclient;

namespace {

using AlertFields = std::vector<std::pair<uint16_t, std::string>>;

// A request dataset as the client writes it: field ids in the tag line,
// one row.
std::string AlertRequest(const char* name, const AlertFields& fields) {
    std::string tags, row;
    for (const auto& [id, value] : fields) {
        tags += std::to_string(id) + "|";
        row += loopback::ixtext::Escape(value) + "|";
    }
    return std::string("IX,SPEC=16,STRUCT=") + name + "\r\n" + tags + "\r\n" + row + "\r\n";
}

class AlertServiceTest : public LoopbackServiceTest {
protected:
    // The calls go on a connection logged in as "loopback" unless a test
    // logs another one in (On).
    void SetUp() override {
        StartWith(market_, loopback::MarketConfig{}, folder_.Path());
        if (!HasFatalFailure()) On("loopback");
    }
    // The answer's dataset, or nothing for an error answer.
    std::optional<loopback::ixtext::Request> Call(const std::string& name,
                                                  const std::string& body) {
        auto answer = CallNamed(on(), name, body);
        if (!answer) return std::nullopt;
        const auto plain = p_.Plain(*answer);
        if (!plain) return std::nullopt;
        std::string text(plain->begin(), plain->end());
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return loopback::ixtext::ParseDataset(text);
    }
    // The alerts listed for a user: "id code market rise fall gain loss" a row.
    std::vector<std::string> Listed(const std::string& user) {
        std::vector<std::string> out;
        const auto list = Call("PDataSvc.5102", AlertRequest("5102", {{1000, user}}));
        EXPECT_TRUE(list.has_value());
        if (!list) return out;
        EXPECT_EQ("5103", list->struct_name);
        for (size_t r = 0; r < list->rows.size(); ++r) {
            std::string line;
            for (uint16_t id : {1010, 1001, 1002, 1003, 1004, 1005, 1006})
                line += (line.empty() ? "" : " ") + list->ById(r, id).value_or("?");
            out.push_back(line);
        }
        return out;
    }
    bool Store(const std::string& user, const std::string& code, const std::string& rise,
               const std::string& gain) {
        return Call("PDataSvc.5100", AlertRequest("5100", {{1000, user},
                                                           {1001, code},
                                                           {1002, "1"},
                                                           {1003, rise},
                                                           {1004, "0"},
                                                           {1005, gain},
                                                           {1006, "0"}}))
            .has_value();
    }
    std::unique_ptr<loopback::MarketService> market_;
};

TEST_F(AlertServiceTest, StoreListReplaceAndDeletePerUser) {
    // The client names its user by ZAVID, or leaves the field out.
    EXPECT_TRUE(Listed("").empty());
    ASSERT_TRUE(Store("Zloopback", "600001", "12.5", "0"));
    ASSERT_TRUE(Store("", "000002", "0", "3"));
    EXPECT_EQ(Listed(""), (std::vector<std::string>{"Zloopback-1 600001 1 12.5 0 0 0",
                                                    "Zloopback-2 000002 1 0 0 3 0"}));
    // Another user keeps alerts of its own.
    On("alice");
    EXPECT_TRUE(Listed("Zalice").empty());
    ASSERT_TRUE(Store("Zalice", "600001", "9", "0"));
    EXPECT_EQ(Listed("Zalice"), (std::vector<std::string>{"Zalice-1 600001 1 9 0 0 0"}));

    // A second store for a security replaces its alert under a new id.
    On("loopback");
    ASSERT_TRUE(Store("", "600001", "13", "0"));
    EXPECT_EQ(Listed("Zloopback"), (std::vector<std::string>{"Zloopback-2 000002 1 0 0 3 0",
                                                             "Zloopback-3 600001 1 13 0 0 0"}));
    std::ifstream file(folder_.Path() + "/alerts/Zloopback.txt");
    std::stringstream stored;
    stored << file.rdbuf();
    EXPECT_EQ(stored.str(),
              "Zloopback-2\t000002\t1\t0\t0\t3\t0\nZloopback-3\t600001\t1\t13\t0\t0\t0\n");

    // Deletes by id, the id naming its user: an unknown id deletes nothing
    // and is no error.
    EXPECT_TRUE(Call("PDataSvc.5106", AlertRequest("5106", {{1010, "Zloopback-1"}})).has_value());
    EXPECT_EQ(Listed("").size(), 2u);
    EXPECT_TRUE(Call("PDataSvc.5106", AlertRequest("5106", {{1010, "Zloopback-3"}})).has_value());
    EXPECT_EQ(Listed(""), (std::vector<std::string>{"Zloopback-2 000002 1 0 0 3 0"}));
    On("alice");
    EXPECT_EQ(Listed("").size(), 1u);
    EXPECT_TRUE(Call("PDataSvc.5106", AlertRequest("5106", {{1010, "Zalice-1"}})).has_value());
    EXPECT_TRUE(Listed("").empty());
}

TEST_F(AlertServiceTest, RefusedRequests) {
    // A user name that would leave the folder, no code, a value that would
    // break the file's lines, no id to delete, no dataset at all.
    EXPECT_FALSE(Call("PDataSvc.5102", AlertRequest("5102", {{1000, "../x"}})));
    EXPECT_FALSE(Store("", "", "1", "0"));
    EXPECT_FALSE(Store("", "600001", "1\n2", "0"));
    EXPECT_FALSE(Store("", "600001", std::string(40, '1'), "0"));
    EXPECT_FALSE(Call("PDataSvc.5106", AlertRequest("5106", {{1010, ""}})));
    EXPECT_FALSE(Call("PDataSvc.5106", AlertRequest("5106", {{1010, "../x-1"}})));
    EXPECT_FALSE(Call("PDataSvc.5100", "not a dataset"));
    EXPECT_TRUE(Listed("").empty());
}

// An alert is listed as stored or refused: one without its thresholds was
// answered as stored and never listed.
TEST_F(AlertServiceTest, AlertsWithoutTheirThresholdsAreRefusedAndEmptyOnesListed) {
    const AlertFields head = {{1000, ""}, {1001, "600001"}, {1002, "1"}};
    auto store = [&](const AlertFields& thresholds) {
        AlertFields fields = head;
        fields.insert(fields.end(), thresholds.begin(), thresholds.end());
        return Call("PDataSvc.5100", AlertRequest("5100", fields)).has_value();
    };
    EXPECT_FALSE(store({{1003, "12.5"}}));
    EXPECT_FALSE(store({{1003, "12.5"}, {1004, "0"}, {1005, "0"}}));
    EXPECT_FALSE(store({}));
    EXPECT_TRUE(Listed("").empty());
    // A threshold sent empty is kept empty (unset), and listed.
    ASSERT_TRUE(store({{1003, "12.5"}, {1004, "0"}, {1005, ""}, {1006, ""}}));
    EXPECT_EQ(Listed(""), (std::vector<std::string>{"Zloopback-1 600001 1 12.5 0  "}));
}

// The watch over the market model: a price alert set below the price it
// rises to pushes once when the quote crosses it, not again while the
// quote stays beyond, and again after it has gone back and crossed anew.
class AlertWatchTest : public AlertServiceTest {
protected:
    // Waits (bounded) until the watch has looked at the quotes twice more,
    // so a push that was due would have gone.
    void AwaitChecks() {
        const uint64_t from = market_->alert_checks();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return market_->alert_checks() >= from + 2; }));
    }
    clib::ManualClock clock_{markettime::ExchangeWall(10, 0)};
    clib::ScopedClock scoped_{&clock_};
};

TEST_F(AlertWatchTest, OnePushPerCrossing) {
    const loopback::MarketModel& model = market_->model();
    const loopback::Security* s = model.Find(1, "600001");
    ASSERT_NE(s, nullptr);
    const int64_t start = clock_.WallMillis();
    // Half-minute steps of the day: the first above the start's price
    // names the threshold, then when the quote is at or above it.
    auto at = [&](int k) { return double(model.QuoteAt(*s, start + k * 30000).now); };
    const double now = at(0);
    int up = 0;
    for (int k = 1; k <= 300 && up == 0; ++k)
        if (at(k) >= now + 0.05) up = k;
    ASSERT_NE(up, 0) << "the price does not rise from " << now;
    char threshold[32];
    std::snprintf(threshold, sizeof threshold, "%.2f", now + 0.03);
    const double t = std::atof(threshold);
    ASSERT_TRUE(Store("", "600001", threshold, "0"));
    AwaitChecks();
    EXPECT_EQ(market_->alert_pushes(), 0u);

    clock_.SetWall(start + up * 30000);
    AwaitChecks();
    EXPECT_EQ(market_->alert_pushes(), 1u);
    auto push = rawclient::ReadPacket(on());
    ASSERT_TRUE(push.has_value());
    EXPECT_EQ(push->function, 200);
    ASSERT_GE(push->body.size(), 4u);
    EXPECT_EQ(push->body[0] | push->body[1] << 8 | push->body[2] << 16 | push->body[3] << 24, 105);

    // Still beyond: nothing more. Back below and across again: one more.
    auto first = [&](int from, bool above) {
        for (int k = from; k <= 900; ++k)
            if ((at(k) >= t) == above) return k;
        return 0;
    };
    if (at(up + 1) >= t) {
        clock_.SetWall(start + (up + 1) * 30000);
        AwaitChecks();
    }
    const int below = first(up + 1, false);
    const int again = below ? first(below + 1, true) : 0;
    EXPECT_EQ(market_->alert_pushes(), 1u);
    if (below == 0 || again == 0) GTEST_SKIP() << "the price does not fall back and rise again";
    clock_.SetWall(start + below * 30000);
    AwaitChecks();
    clock_.SetWall(start + again * 30000);
    AwaitChecks();
    EXPECT_EQ(market_->alert_pushes(), 2u);
}

}  // namespace
