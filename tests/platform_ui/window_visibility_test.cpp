// The application's background and foreground: the window reports what the
// desktop does with it (minimised, hidden, shown again), and the
// application moves between its states telling its delegate each step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ui/local_notifications.h"
#include "ui/window.h"

namespace {

using namespace ui;

TEST(WindowVisibility, MinimiseHideAndRestoreAreReportedOnceEachAndClosingIsNone) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Window window(kScreen47Inch, 1, "visibility");
    window.setRootView(MakeView<View>());
    std::vector<bool> reported;
    window.setVisibilityHandler([&reported](bool shown) { reported.push_back(shown); });
    window.Show();
    ASSERT_TRUE(window.WaitUntilExposed(5000));
    window.ProcessPendingEvents();
    EXPECT_TRUE(reported.empty()) << "shown at the start is no change";

    window.Minimise();
    window.ProcessPendingEvents();
    window.Minimise();
    window.ProcessPendingEvents();
    EXPECT_EQ(reported, std::vector<bool>{false});
    window.Restore();
    window.ProcessPendingEvents();
    window.Hide();
    window.ProcessPendingEvents();
    window.Restore();
    window.ProcessPendingEvents();
    EXPECT_EQ(reported, (std::vector<bool>{false, true, false, true}));

    window.Quit();
    window.ProcessPendingEvents();
    EXPECT_EQ(reported.size(), 4u);
    window.setRootView(nullptr);
}

class StepRecorder : public ApplicationDelegate {
public:
    void applicationWillResignActive(Application& a) override { Step("resign", a); }
    void applicationDidEnterBackground(Application& a) override { Step("background", a); }
    void applicationWillEnterForeground(Application& a) override { Step("foreground", a); }
    void applicationDidBecomeActive(Application& a) override { Step("active", a); }
    // Each step with the state the application is in while it is told.
    std::vector<std::string> steps;

private:
    void Step(const std::string& name, Application& a) {
        const Application::State s = a.applicationState();
        steps.push_back(name + (s == Application::State::kActive     ? "/active"
                                : s == Application::State::kInactive ? "/inactive"
                                                                     : "/background"));
    }
};

TEST(ApplicationLifeCycle, EachMoveTellsTheDelegateItsStepsInOrderOnce) {
    Application& application = Application::Shared();
    StepRecorder recorder;
    application.setDelegate(&recorder);
    application.setApplicationState(Application::State::kActive);
    struct Case {
        const char* name;
        Application::State from;
        bool toBackground;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases = {
        {"active to background",
         Application::State::kActive,
         true,
         {"resign/inactive", "background/background"}},
        {"inactive to background", Application::State::kInactive, true, {"background/background"}},
        {"background stays", Application::State::kBackground, true, {}},
        {"background to active",
         Application::State::kBackground,
         false,
         {"foreground/inactive", "active/active"}},
        {"inactive to active", Application::State::kInactive, false, {"active/active"}},
        {"active stays", Application::State::kActive, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        application.setApplicationState(c.from);
        recorder.steps.clear();
        if (c.toBackground)
            application.EnterBackground();
        else
            application.BecomeActive();
        EXPECT_EQ(recorder.steps, c.steps);
        EXPECT_EQ(application.applicationState(),
                  c.toBackground ? Application::State::kBackground : Application::State::kActive);
    }
    application.setDelegate(nullptr);
    application.setApplicationState(Application::State::kActive);
}

}  // namespace
