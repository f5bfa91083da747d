// The single sign-on tokens' table: a token is taken once, until its time
// is up (at its edge); it goes with the connection it was given to; a
// connection that asks again and again holds a few at most. Nothing is
// left behind in the table's indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock.h"
#include "loopback/sign_on_tokens.h"

namespace {

using loopback::SignOnTokens;

TEST(SignOnTokensTable, ATokenServesOnceUntilItsTimeAndGoesWithItsConnection) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    SignOnTokens tokens;

    const std::string once = tokens.Issue("alice", 1);
    EXPECT_EQ(tokens.Take(once), "alice");
    EXPECT_EQ(tokens.Take(once), std::nullopt);

    const std::string late = tokens.Issue("alice", 1);
    const std::string edge = tokens.Issue("bob", 2);
    clock.Advance(SignOnTokens::kValidMillis - 1);
    EXPECT_EQ(tokens.Take(late), "alice");
    clock.Advance(1);
    EXPECT_EQ(tokens.Take(edge), std::nullopt);

    const std::string closed = tokens.Issue("carol", 3);
    const std::string kept = tokens.Issue("dave", 4);
    tokens.Closed(3);
    EXPECT_EQ(tokens.Take(closed), std::nullopt);
    EXPECT_EQ(tokens.Take(kept), "dave");
    EXPECT_EQ(tokens.entries(), 0u);
}

TEST(SignOnTokensTable, AConnectionHoldsAFewTokensAtMost) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    SignOnTokens tokens;
    std::vector<std::string> issued;
    for (size_t i = 0; i < 100; ++i) issued.push_back(tokens.Issue("alice", 7));
    EXPECT_EQ(tokens.size(), SignOnTokens::kPerConnection);
    EXPECT_EQ(tokens.Take(issued.front()), std::nullopt);
    EXPECT_EQ(tokens.Take(issued.back()), "alice");
    tokens.Closed(7);
    EXPECT_EQ(tokens.entries(), 0u);
}

}  // namespace
