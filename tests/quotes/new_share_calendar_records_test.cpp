// The new-share calendar's request bytes, its date texts and the rule that
// sorts each answer record into one of the four lists.
#include <gtest/gtest.h>

#include "new_share_calendar_fixture.h"
#include "new_share_calendar_records.h"

namespace {

using quotes::NewShareCalendar;
using quotes::ReadNewShareCalendar;

constexpr int32_t kToday = 20261215;

TEST(NewShareCalendarRecords, RequestCarriesTheJobAndTheMarketFlagOnly) {
    for (bool hk : {false, true}) {
        const platform::Data r = quotes::NewShareCalendarRequest(hk);
        platform::Data want(16, 0);
        want[0] = 0x33;  // 4659
        want[1] = 0x12;
        want[2] = hk ? 1 : 0;
        EXPECT_EQ(want, r) << hk;
    }
}

TEST(NewShareCalendarRecords, DateTexts) {
    const struct {
        int32_t date;
        const char* text;
    } cases[] = {{20261215, "20261215"}, {0, ""},        {9999, ""},         {-9999, ""},
                 {20261200, ""},         {20260015, ""}, {10101, "00010101"}};
    for (const auto& c : cases) EXPECT_EQ(c.text, quotes::intToDate(c.date)) << c.date;
}

// Which list a record lands in: p purchase today, b ballot, f listed today,
// j still to come, - dropped.
char ListOf(const NewShareCalendar& c) {
    if (!c.purchaseToday.empty()) return 'p';
    if (!c.ballot.empty()) return 'b';
    if (!c.forthComming.empty()) return 'f';
    if (!c.jjfxarr.empty()) return 'j';
    return '-';
}

TEST(NewShareCalendarRecords, FirstMatchingRuleSortsEachRecord) {
    const struct {
        bool hk;
        int32_t a, b, c;
        char list;
    } cases[] = {
        // A shares.
        {false, kToday, kToday, 0, 'p'},             // subscription beats listing
        {false, 20261211, 20261222, kToday, 'b'},    // ballot today
        {false, 20261201, kToday, 20261203, 'f'},    // listed today
        {false, 20261216, 20261225, 20261218, 'j'},  // later subscription
        {false, 20261201, 20261210, 20261203, '-'},  // all in the past
        {false, 0, 0, 0, '-'},
        // Hong Kong.
        {true, 20261213, 20261225, 20261218, 'p'},  // offer period spans today
        {true, kToday, 20261225, kToday, 'p'},
        {true, 20261216, 20261210, 20261201, '-'},  // later offer, past listing
        {true, 20261201, kToday, 20261205, 'f'},
        {true, 20261201, 20261230, 20261205, 'j'},  // not listed yet
        {true, 20261216, 20261230, 20261219, 'j'},
        {true, 0, 0, kToday, 'b'},
    };
    for (const auto& c : cases) {
        CalendarIssue issue;
        issue.dateA = c.a;
        issue.dateB = c.b;
        issue.dateC = c.c;
        const NewShareCalendar read = ReadNewShareCalendar(CalendarAnswer(kToday, {issue}), c.hk);
        EXPECT_TRUE(read.complete);
        EXPECT_EQ(c.list, ListOf(read)) << c.hk << " " << c.a << " " << c.b << " " << c.c;
    }
}

TEST(NewShareCalendarRecords, RecordFieldsFollowTheirList) {
    CalendarIssue p;  // subscription today, code 1234, no upper price
    p.dateA = kToday;
    p.dateB = 20261224;
    p.subscription = 1234;
    CalendarIssue b = p;
    b.dateA = 20261211;
    b.dateB = 0;
    b.dateC = kToday;
    b.upper = 12.5f;
    CalendarIssue j = p;
    j.code = "301099";
    j.dateA = 20261217;
    j.dateB = 20261228;
    const NewShareCalendar c = ReadNewShareCalendar(CalendarAnswer(kToday, {p, b, j}), false);
    ASSERT_EQ(1u, c.purchaseToday.size());
    EXPECT_EQ("001234", c.purchaseToday[0].stockCode);
    EXPECT_EQ("样本新股01", c.purchaseToday[0].stockName);
    EXPECT_EQ(20261224, c.purchaseToday[0].marketdate);
    EXPECT_FLOAT_EQ(10.5f, float(c.purchaseToday[0].issuePriceMaybe));
    EXPECT_FLOAT_EQ(1.5f, float(c.purchaseToday[0].purchaseLimt));
    ASSERT_EQ(1u, c.ballot.size());
    EXPECT_EQ("", c.ballot[0].marketDate);
    EXPECT_FLOAT_EQ(12.5f, float(c.ballot[0].issuePriceMaybe));
    EXPECT_FLOAT_EQ(22.4f, float(c.ballot[0].earningsRelease));
    ASSERT_EQ(1u, c.jjfxarr.size());
    EXPECT_EQ("301099", c.jjfxarr[0].stockCode);  // the record's code, unchanged
    EXPECT_EQ("20261217", c.jjfxarr[0].purchaseDate);

    // Hong Kong: the entry fee stands in the earnings column.
    CalendarIssue f = p;
    f.dateA = 20261201;
    f.dateB = kToday;
    f.dateC = 20261205;
    f.limit = 3030.3f;
    const NewShareCalendar hk = ReadNewShareCalendar(CalendarAnswer(kToday, {f}), true);
    ASSERT_EQ(1u, hk.forthComming.size());
    EXPECT_FLOAT_EQ(3030.3f, float(hk.forthComming[0].earningsRelease));
    EXPECT_EQ("20261201", hk.forthComming[0].purchaseDate);
}

TEST(NewShareCalendarRecords, AnswersCutAtEveryLengthReadWholeRecordsOnly) {
    std::vector<CalendarIssue> issues(3);
    for (auto& i : issues) i.dateA = kToday;
    const platform::Data whole = CalendarAnswer(kToday, issues);
    for (size_t n = 0; n <= whole.size(); ++n) {
        const platform::Data cut(whole.begin(), whole.begin() + long(n));
        const NewShareCalendar c = ReadNewShareCalendar(cut, false);
        const size_t records = n < 10 ? 0 : (n - 10) / 76;
        EXPECT_EQ(records, c.purchaseToday.size()) << n;
        EXPECT_EQ(n == whole.size(), c.complete) << n;
    }
    // A count above the records held reads the records there are.
    const NewShareCalendar over = ReadNewShareCalendar(CalendarAnswer(kToday, issues, 300), false);
    EXPECT_EQ(3u, over.purchaseToday.size());
    EXPECT_FALSE(over.complete);
    // A count of 0 or below is an empty calendar.
    for (int count : {0, -2}) {
        const NewShareCalendar none =
            ReadNewShareCalendar(CalendarAnswer(kToday, issues, count), false);
        EXPECT_TRUE(none.purchaseToday.empty());
        EXPECT_TRUE(none.complete);
    }
}

}  // namespace
