// The application object's notification side: its state (active or not),
// its life cycle between the foreground and the background, its badge
// number, and local notifications that fire at a date.
//
// A scheduled notification is a delayed call on the main run loop, so it
// fires when the clock seam reaches its fire date (tests move a manual
// clock). When it fires it leaves the scheduled list, sets the badge number
// when it carries one, and:
//   - the application active: the delegate hears of it at once;
//   - not active: its text shows as a banner across the top of the window
//     (the key host); a tap on the banner makes the application active and
//     then hands the notification to the delegate, as opening it would.
// Notifications live as long as the process: there is no system service
// here to fire them after the client has quit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "value/value.h"

namespace ui {

struct LocalNotification {
    // Seconds since 1970 (platform::DateNow() for now).
    double fireDate = 0;
    std::string alertBody;
    // The badge number to show once it fires; 0 leaves the badge alone.
    int applicationIconBadgeNumber = 0;
    platform::Value userInfo;
};

class Application;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void didReceiveLocalNotification(Application&, const LocalNotification&) {}
    // Leaving the foreground: first no longer active, then in the
    // background. Coming back: first entering the foreground, then active.
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
};

class Application {
public:
    enum class State { kActive, kInactive, kBackground };

    // The one application object of the process.
    static Application& Shared();

    State applicationState() const { return m_state; }
    void setApplicationState(State state) { m_state = state; }
    // The application's window was minimised or hidden: inactive, then in
    // the background, the delegate told of each step. Nothing when it is
    // in the background already.
    void EnterBackground();
    // The window is shown again: entering the foreground, then active, the
    // delegate told of each step. Nothing when it is active already.
    void BecomeActive();
    // Not held.
    void setDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number);
    // Told of every badge change (the window shows the number in its title).
    void setBadgeHandler(std::function<void(int)> handler) { m_onBadge = std::move(handler); }

    void scheduleLocalNotification(const LocalNotification& notification);
    // Delivers at once, as if its fire date had come.
    void presentLocalNotificationNow(const LocalNotification& notification);
    // Matches by fire date, text and user information.
    void cancelLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();
    std::vector<LocalNotification> scheduledLocalNotifications() const;

    // How long the banner of a notification stays, seconds.
    static constexpr double kBannerSeconds = 4;

private:
    Application() = default;
    struct Entry;
    void Fire(Entry* entry);
    void Deliver(const LocalNotification& notification);

    State m_state = State::kActive;
    ApplicationDelegate* m_delegate = nullptr;
    int m_badge = 0;
    std::function<void(int)> m_onBadge;
    std::vector<std::unique_ptr<Entry>> m_scheduled;
};

}  // namespace ui
