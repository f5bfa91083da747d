#include "ui/local_notifications.h"

#include <algorithm>
#include <cmath>

#include "date/calendar.h"
#include "runloop/run_loop.h"
#include "ui/root_host.h"
#include "ui/status_banner.h"

namespace ui {

struct Application::Entry {
    LocalNotification notification;
};

namespace {

bool SameNotification(const LocalNotification& a, const LocalNotification& b) {
    return a.fireDate == b.fireDate && a.alertBody == b.alertBody && a.userInfo == b.userInfo;
}

}  // namespace

Application& Application::Shared() {
    static Application* application = new Application;  // lives for the process
    return *application;
}

void Application::setApplicationIconBadgeNumber(int number) {
    number = std::max(0, number);
    if (number == m_badge) return;
    m_badge = number;
    if (m_onBadge) m_onBadge(m_badge);
}

void Application::scheduleLocalNotification(const LocalNotification& notification) {
    auto entry = std::make_unique<Entry>(Entry{notification});
    Entry* raw = entry.get();
    m_scheduled.push_back(std::move(entry));
    const double delay = (notification.fireDate - platform::DateNow()) * 1000;
    platform::RunLoop::Main().PostDelayed(
        int64_t(std::ceil(std::max(0.0, delay))), [this, raw] { Fire(raw); }, raw);
}

void Application::presentLocalNotificationNow(const LocalNotification& notification) {
    Deliver(notification);
}

void Application::Fire(Entry* entry) {
    auto it = std::find_if(m_scheduled.begin(), m_scheduled.end(),
                           [entry](const auto& e) { return e.get() == entry; });
    if (it == m_scheduled.end()) return;
    const LocalNotification notification = std::move((*it)->notification);
    m_scheduled.erase(it);
    Deliver(notification);
}

void Application::Deliver(const LocalNotification& notification) {
    if (notification.applicationIconBadgeNumber > 0)
        setApplicationIconBadgeNumber(notification.applicationIconBadgeNumber);
    if (m_state == State::kActive) {
        if (m_delegate) m_delegate->didReceiveLocalNotification(*this, notification);
        return;
    }
    RootHost* host = RootHost::KeyHost();
    if (host == nullptr || host->rootView() == nullptr || notification.alertBody.empty()) return;
    auto banner = MakeView<StatusBarBanner>();
    banner->setBarHeight(44);
    banner->Show(*host->rootView(), notification.alertBody, nullptr, kBannerSeconds,
                 [this, notification, weak = std::weak_ptr<View>(banner)] {
                     // Opening the notification brings the application up.
                     // The banner (and this call with it) stays alive until
                     // the end of the call.
                     auto keep = weak.lock();
                     if (keep) static_cast<StatusBarBanner&>(*keep).Dismiss();
                     // As on opening a notification, the delegate hears of it
                     // while the application is still inactive (it opens
                     // what a notification carries only then), and the
                     // application becomes active after.
                     m_state = State::kInactive;
                     if (m_delegate) m_delegate->didReceiveLocalNotification(*this, notification);
                     m_state = State::kActive;
                 });
}

void Application::cancelLocalNotification(const LocalNotification& notification) {
    for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
        if (SameNotification((*it)->notification, notification)) {
            platform::RunLoop::Main().CancelDelayed(it->get());
            it = m_scheduled.erase(it);
        } else {
            ++it;
        }
    }
}

void Application::cancelAllLocalNotifications() {
    for (auto& e : m_scheduled) platform::RunLoop::Main().CancelDelayed(e.get());
    m_scheduled.clear();
}

std::vector<LocalNotification> Application::scheduledLocalNotifications() const {
    std::vector<LocalNotification> out;
    for (const auto& e : m_scheduled) out.push_back(e->notification);
    return out;
}

}  // namespace ui
