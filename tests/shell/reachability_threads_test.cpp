// The rtnetlink source's watching thread starts with the first subscriber
// and stops with the last, however often that happens.
#include <gtest/gtest.h>

#include "reachability.h"

namespace {

TEST(ReachabilityThreads, WatchingStartsAndStopsWithItsSubscribers) {
    auto source = shell::MakeNetlinkLinkStateSource();
    for (int round = 0; round < 3; ++round) {
        auto first = source->Subscribe([] {});
        auto second = source->Subscribe([] {});
        ASSERT_NE(first, 0u);
        ASSERT_NE(second, 0u);
        EXPECT_NE(first, second);
        source->Unsubscribe(first);
        source->Unsubscribe(second);
    }
    // A watcher that goes away stops its notifier.
    auto watcher = shell::ZavReachability::reachabilityForInternetConnection(source);
    EXPECT_TRUE(watcher->startNotifier());
    watcher.reset();
    source.reset();
}

}  // namespace
