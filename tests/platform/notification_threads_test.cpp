// The notification centre under several threads: posting while observers
// come and go loses nothing for the observers that stay, and an observer
// removed is not called by posts that start after its removal.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "notification_center.h"

namespace {

TEST(NotificationCenterThreads, PostsWhileObserversComeAndGo) {
    platform::NotificationCenter center;
    std::atomic<int> kept{0};
    std::atomic<bool> removed{false};
    std::atomic<int> lateCalls{0};
    int keeper = 0, leaver = 0;
    auto keep = center.AddObserver(&keeper, "Tick", [&](const platform::Notification&) { ++kept; });
    center
        .AddObserver(&leaver, "Tick",
                     [&](const platform::Notification& n) {
                         if (removed && n.object.IntegerValue() == 1) ++lateCalls;
                     })
        .Detach();
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                // Posts that start after the removal carry 1.
                center.Post("Tick", removed ? 1 : 0);
                auto churn =
                    center.AddObserver(nullptr, "Tick", [](const platform::Notification&) {});
            }
        });
    }
    center.RemoveObserver(&leaver);
    removed = true;
    for (auto& poster : posters) poster.join();
    EXPECT_EQ(kept, 4 * 2000);
    EXPECT_EQ(lateCalls, 0);
}

}  // namespace
