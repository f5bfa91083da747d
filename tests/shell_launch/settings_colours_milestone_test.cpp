// The skin and the rise/fall colours chosen on the settings tab, seen on the
// quote list: the client's frame with the quote and settings screens over
// the real session stack against the loopback server program. The market
// overview's gainers take the other colour once "涨绿跌红" is chosen, and
// their names the other skin's colours once "圣洁白" is. Real time, bounded
// waits; taps go through the host.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "client_frame.h"
#include "client_hooks.h"
#include "client_quote_screens.h"
#include "client_stack.h"
#include "clock/clock.h"
#include "files/folders.h"
#include "real_stack_rig.h"
#include "runloop/run_loop.h"
#include "server_process.h"
#include "settings_screens.h"
#include "shell_services.h"
#include "temp_folder.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/root_host.h"
#include "ui/table_view.h"
#include "zav_app_delegate.h"
#include "zav_util.h"

namespace settingscolours {

// The host that lays the screens out and draws them between turns of the
// main loop (as a window does).
ui::RootHost* g_host = nullptr;

bool RunUntil(const std::function<bool()>& done, int64_t millis = 30000) {
    const int64_t until = clib::ClockMonotonicMillis() + millis;
    while (true) {
        if (g_host) g_host->RunPass();
        if (done()) return true;
        if (clib::ClockMonotonicMillis() >= until) return false;
        platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() + 20);
    }
}

void Tap(ui::RootHost& host, const ui::View& view) {
    const ui::Rect b = view.bounds();
    const ui::Point at =
        view.convertPointToView({b.x() + b.width() / 2, b.y() + b.height() / 2}, nullptr);
    host.TouchDown(1, at);
    host.TouchUp(1, at);
}

bool Visible(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0) return false;
    return true;
}

void Collect(ui::View& view, const std::function<bool(ui::View&)>& take,
             std::vector<ui::View*>& out) {
    if (view.isHidden()) return;
    if (take(view)) out.push_back(&view);
    for (const ui::ViewPtr& sub : view.subviews()) Collect(*sub, take, out);
}

std::vector<ui::View*> Find(ui::RootHost& host, const std::function<bool(ui::View&)>& take) {
    std::vector<ui::View*> out;
    if (host.rootView()) Collect(*host.rootView(), take, out);
    return out;
}

// The visible table row whose title is the text.
ui::View* Row(ui::RootHost& host, const std::string& title) {
    for (ui::View* v : Find(host, [](ui::View& v) { return v.className() == "TableViewCell"; })) {
        auto* cell = static_cast<ui::TableViewCell*>(v);
        if (cell->textLabel().text() == title && Visible(*cell)) return cell;
    }
    return nullptr;
}

// Whether the view lies in a row of the overview's stock lists (the
// gainers).
bool InStockRow(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview())
        if (v->className() == "ZavGgView") return true;
    return false;
}

// The labels of the gainers' rising changes ("+1.25%").
std::vector<ui::Label*> RisingValues(ui::RootHost& host) {
    std::vector<ui::Label*> out;
    for (ui::View* v : Find(host, [](ui::View& v) { return v.className() == "Label"; })) {
        auto* label = static_cast<ui::Label*>(v);
        const std::string& text = label->text();
        if (text.starts_with("+") && text.ends_with("%") && Visible(*label) && InStockRow(*label))
            out.push_back(label);
    }
    return out;
}

// Every rising value shows in the colour (and there is one).
bool AllRisingIn(ui::RootHost& host, std::function<bool(ui::Color)> test) {
    const std::vector<ui::Label*> values = RisingValues(host);
    if (values.empty()) return false;
    for (ui::Label* label : values)
        if (!test(label->textColor())) return false;
    return true;
}

bool Reddish(ui::Color c) { return c.r > c.g + 0.2; }
bool Greenish(ui::Color c) { return c.g > c.r + 0.2; }
double Brightness(ui::Color c) { return (c.r + c.g + c.b) / 3; }

// The names of the quote list's rows, drawn over the row's background:
// dark text in the white skin, light in the black.
std::vector<ui::Label*> RowNames(ui::RootHost& host) {
    std::vector<ui::Label*> out;
    for (ui::View* v : Find(host, [](ui::View& v) { return v.className() == "Label"; })) {
        auto* label = static_cast<ui::Label*>(v);
        if (label->text().starts_with("样本") && Visible(*label) && InStockRow(*label))
            out.push_back(label);
    }
    return out;
}

TEST(SettingsColoursMilestone, SkinAndRiseFallColoursChosenInSettingsShowOnTheQuoteList) {
    TempFolder temp;
    const std::string data = temp.Path() + "/srv";
    ASSERT_TRUE(platform::MakeFolders(data));
    serverprocess::ServerProcess server;
    ASSERT_TRUE(server.Start({"--data", data, "--market", "7"}));
    ASSERT_TRUE(server.ReadPorts());
    realstack::PrepareFolders(temp.Path());
    if (HasFatalFailure()) return;

    ui::RootHost host(ui::kScreen47Inch, 2);
    g_host = &host;
    int connected = 0;
    {
        // The frame goes before the delegate, the delegate before the stack.
        auto stack = std::make_unique<client::SessionStack>();
        std::shared_ptr<shell::ZavAppDelegate> delegate;
        auto screens = std::make_unique<shell::ClientFrame>();
        shell::ZavAppDelegate::Options o = realstack::StackOptions(stack, server.inet_port(), data);
        o.initTradeCore = [] {
            shell::ControllerCustomSetting settings;
            settings.guideViewCount = 0;
            settings.sessionType = 0;
            settings.flush();
        };
        o.onQuoteConnection = [&](const platform::Value& v) { connected += v.IsNull() ? 1 : 0; };
        bool registered = false;
        o.gotoMainView = [&] {
            if (!registered) {
                client::RegisterQuoteScreens(*screens, *delegate->locator());
                settings::SettingsScreenOptions options;
                options.locator = delegate->locator();
                settings::RegisterSettingsScreens(screens->screens(), std::move(options));
            }
            registered = true;
            shell::ClientFrame::Services frameServices;
            frameServices.locator = delegate->locator();
            frameServices.layout = delegate->fci();
            frameServices.settings = delegate->ctrlSetting();
            screens->Show(host, frameServices);
        };
        auto services = shell::ShellServices::Install(o);
        client::HookServicesToFrame(*services, *screens);
        delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        services->Attach(delegate.get());
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(host, platform::Dictionary()));
        ASSERT_TRUE(RunUntil([&] { return connected > 0 && screens->frame() != nullptr; }));
        shell::MainFrame& frame = *screens->frame();
        const int lastTab = int(frame.tabPages().size()) - 1;

        // The quote tab's market overview: its gainers' list.
        auto showRanking = [&] { frame.selectTabByIndex(0); };
        showRanking();
        ASSERT_TRUE(RunUntil([&] { return AllRisingIn(host, Reddish); }))
            << "rising values in red at first";
        ASSERT_EQ(core::ZavUtil::GetSkinScheme(), 1u) << "the first start's black skin";
        ASSERT_FALSE(RowNames(host).empty());
        const double blackNames = Brightness(RowNames(host).front()->textColor());

        // Settings: the rise/fall colours' list, "涨绿跌红" chosen.
        auto choose = [&](const std::string& row, const std::string& choice) {
            SCOPED_TRACE(row + " " + choice);
            frame.selectTabByIndex(lastTab);
            ui::View* found = nullptr;
            ASSERT_TRUE(RunUntil([&] { return (found = Row(host, row)) != nullptr; }));
            Tap(host, *found);
            ASSERT_TRUE(RunUntil([&] { return (found = Row(host, choice)) != nullptr; }));
            Tap(host, *found);
            std::shared_ptr<ui::NavigationController> nav = frame.GetCurTabController();
            ASSERT_TRUE(nav);
            nav->popToRootViewControllerAnimated(false);
            RunUntil([&] { return Row(host, row) != nullptr; });
        };
        choose("涨跌颜色", "涨绿跌红");
        showRanking();
        EXPECT_TRUE(RunUntil([&] { return AllRisingIn(host, Greenish); }))
            << "rising values in green after the choice";

        // The white skin: the rows' names dark where they were light.
        choose("换肤设置", "圣洁白");
        EXPECT_EQ(core::ZavUtil::GetSkinScheme(), 0u);
        showRanking();
        EXPECT_TRUE(RunUntil([&] {
            const std::vector<ui::Label*> names = RowNames(host);
            return !names.empty() && Brightness(names.front()->textColor()) < blackNames - 0.3;
        })) << "the white skin's dark names";

        // Red for rising again, chosen in the new skin.
        choose("涨跌颜色", "涨红跌绿");
        showRanking();
        EXPECT_TRUE(RunUntil([&] { return AllRisingIn(host, Reddish); }));

        screens.reset();
        services.reset();
        delegate.reset();
        stack.reset();
    }
    g_host = nullptr;
    platform::Folders::SetRoot("");
    ui::Image::ClearCache();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace settingscolours
