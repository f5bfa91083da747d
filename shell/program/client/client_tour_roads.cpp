// The tour's roads: each a name and the steps a user takes, by taps, from
// the main frame's first tab and back to it. A new screen adds a road of a
// few steps here.
#include <cstdlib>
#include <string>
#include <utility>

#include "client_tour_chat_steps.h"
#include "client_tour_desk_steps.h"
#include "client_tour_page_tabs.h"
#include "client_tour_trade_steps.h"
#include "client_tour_walker.h"
#include "main_frame.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/local_notifications.h"
#include "ui/segmented_control.h"
#include "ui/table_view.h"
#include "uu_input_function_view.h"

namespace client::tour {
namespace {

// How long a first start's guide and the start-up notice are waited for.
constexpr int64_t kGuideBoundMillis = 3000;
constexpr int64_t kNoticeBoundMillis = 3000;
constexpr int kMostGuidePages = 10;
// The notice's button.
constexpr char kNoticeButton[] = "我知道了";

// A first start's guide: each page pictured, swiped on to the next, its
// last page's button tapped.
bool ThroughTheGuide(Walker& w) {
    auto pager = [&w]() -> ui::View* {
        for (ui::View* v : w.OfClass("ZavPageControl")) return v;
        return nullptr;
    };
    if (!w.hand().WaitUntil([&] { return pager() || !w.OfClass("AKTab").empty(); },
                            kGuideBoundMillis) ||
        !pager())
        return true;
    for (int page = 1; page <= kMostGuidePages; ++page) {
        if (!w.Stop("04-guide-" + std::to_string(page))) return false;
        // The last page's button shows on the pager (the page control's
        // parent's scroll view).
        for (ui::View* button : w.OfClass("Button")) {
            if (button->superview() && button->superview()->className() == "ScrollView") {
                w.hand().Tap(*button);
                // The frame, or the notice over it.
                return w.WaitFor("the frame after the guide", [&] {
                    return !w.OfClass("AKTab").empty() ||
                           w.hand().FindVisibleText(kNoticeButton) != nullptr;
                });
            }
        }
        const ui::Size screen = w.hand().host().screenSize();
        w.hand().Drag({screen.width * 0.85, screen.height / 2},
                      {screen.width * 0.1, screen.height / 2});
        w.hand().Pass(400);
    }
    return w.Fail("the guide's last page did not come");
}

// The start-up notice, when the server has one: pictured, closed with its
// button.
bool PastTheNotice(Walker& w) {
    auto notice = [&w] { return w.hand().FindVisibleText(kNoticeButton) != nullptr; };
    if (!w.WaitFor("the frame", [&] { return !w.OfClass("AKTab").empty() || notice(); }))
        return false;
    if (!w.hand().WaitUntil([&] { return w.hand().FindVisibleText(kNoticeButton) != nullptr; },
                            kNoticeBoundMillis))
        return true;
    w.hand().Pass(500);
    if (!w.Stop("07-notice")) return false;
    ui::View* button = w.hand().FindVisibleText(kNoticeButton);
    if (!button || !w.hand().Tap(*button)) return w.Fail("the notice's button cannot be tapped");
    return w.WaitFor("the frame behind the notice", [&] {
        return w.hand().FindVisibleText(kNoticeButton) == nullptr && !w.OfClass("AKTab").empty();
    });
}

// The segmented control of the front page's bar.
ui::SegmentedControl* BarSegments(Walker& w) {
    for (ui::View* v : w.OfClass("SegmentedControl"))
        if (v->convertRectToView(v->bounds(), nullptr).y() < 64)
            return static_cast<ui::SegmentedControl*>(v);
    return nullptr;
}

// Every tab, and every segment of each tab's bar; back on the first tab.
bool EveryTabAndSegment(Walker& w) {
    shell::MainFrame* frame = w.frame();
    if (!frame || !frame->layout()) return w.Fail("no main frame");
    const auto& items = frame->layout()->frameItems;
    std::vector<std::string> tabs;
    for (ui::View* tab : w.OfClass("AKTab")) tabs.push_back(tab->accessibilityText());
    if (tabs.empty()) return w.Fail("no tab shows");
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (!Tab(tabs[i]).run(w)) return false;
        const std::string id = i < items.size() && items[i] ? items[i]->itemID : "";
        const std::string stop =
            "02-frame-{skin}-" + std::to_string(i + 1) + (id.empty() ? "" : "-" + id);
        if (!w.Stop(stop)) return false;
        ui::SegmentedControl* segments = BarSegments(w);
        const int count = segments ? segments->numberOfSegments() : 0;
        for (int s = 1; s < count; ++s) {
            if (!Segment(segments->titleForSegmentAtIndex(s)).run(w) ||
                !w.Stop(stop + "-" + std::to_string(s + 1)))
                return false;
        }
        if (count > 1 && !Segment(segments->titleForSegmentAtIndex(0)).run(w)) return false;
    }
    return Tab(tabs.front()).run(w);
}

// A button of the front-most navigation bar at its right end (the search,
// a menu): the right-most one.
Step BarButtonRight(const std::string& what) {
    return Do("the bar's " + what + " button", [what](Walker& w) {
        return w.TapWhenShown("the bar's " + what + " button", [&w]() -> ui::View* {
            auto bars = w.OfClass("NavigationBar");
            if (bars.empty()) return nullptr;
            ui::View* right = nullptr;
            double rightX = 0;
            for (ui::View* v : w.OfClass("Button")) {
                if (!v->isDescendantOfView(bars.back())) continue;
                const ui::Rect r = v->convertRectToView(v->bounds(), nullptr);
                if (r.x() > 250 && (!right || r.x() > rightX)) {
                    right = v;
                    rightX = r.x();
                }
            }
            return right;
        });
    });
}

// A notification that names a news tab arrives while the client is not in
// front (as one the system shows), and its banner is tapped: the client
// comes to the front and opens what it names.
Step NewsTabNotification(const std::string& tab, const std::string& text) {
    return Do("a notification naming the news tab " + tab + ", opened from its banner",
              [tab, text](Walker& w) {
                  ui::LocalNotification notification;
                  notification.alertBody = text;
                  notification.userInfo = platform::Value(platform::Dictionary{
                      {"pushinfo",
                       platform::Value(platform::Dictionary{{"title", platform::Value(text)},
                                                            {"name", platform::Value(tab)}})}});
                  ui::Application& application = ui::Application::Shared();
                  application.setApplicationState(ui::Application::State::kInactive);
                  application.presentLocalNotificationNow(notification);
                  return TapText(text).run(w);
              });
}

// The front bar's refresh button gives its place to the spinner while the
// page reloads, and comes back.
Step BarRefreshSpins() {
    return Do("the bar's spinner in the refresh button's place", [](Walker& w) {
        auto spinning = [&w] {
            auto bars = w.OfClass("NavigationBar");
            if (bars.empty()) return false;
            for (ui::View* v : w.OfClass("ActivityIndicator"))
                if (v->isDescendantOfView(bars.back())) return true;
            return false;
        };
        return w.WaitFor("the spinner", spinning) &&
               w.WaitFor("the refresh button back", [&] { return !spinning(); });
    });
}

// The search typed on its own keyboard, and its answer tapped: the stock
// page of a share.
std::vector<Step> StockPageBySearch(const std::string& code, const std::string& name) {
    return {Tab("行情"),
            BarButtonRight("search"),
            Expect("CustomInputField"),
            TapClass("CustomInputField"),
            Keys(code),
            TapText(name),
            Expect("EZavGgMainView")};
}

// Waits for the overview's sector tile to fill and taps the first sector's
// name (its top line; the line below opens the leading stock), then waits
// for that sector's stock page.
Step SectorTile() {
    return Do("a sector of the sector tile", [](Walker& w) {
        ui::View* name = nullptr;
        if (!w.WaitFor("a sector's name", [&] {
                for (ui::View* tile : w.OfClass("ZavBkView"))
                    if (!tile->subviews().empty() &&
                        !tile->subviews().front()->accessibilityText().empty()) {
                        name = tile->subviews().front().get();
                        return true;
                    }
                return false;
            }))
            return false;
        const std::string sector = name->accessibilityText();
        if (!w.hand().Tap(*name)) return w.Fail("the sector " + sector + " cannot be tapped");
        return Expect("EZavGgMainView").run(w);
    });
}

// A period of the full-screen K-line, its bars come in.
Step Period(const std::string& title) {
    return Do("period " + title, [title](Walker& w) {
        return TapClass("EFxtCheckView", title).run(w) && w.Stop("kline " + title, false);
    });
}

// Lets the screen settle (its moves end, its answers come in) before the
// next tap.
Step Settled() {
    return Do("the screen settles", [](Walker& w) {
        w.Settle();
        return true;
    });
}

// The steps when a text shows within a moment (a login the first time).
Step IfShown(const std::string& text, std::vector<Step> steps) {
    return Do("when " + text + " shows", [text, steps](Walker& w) {
        if (!w.hand().WaitUntil([&] { return w.hand().FindVisibleText(text) != nullptr; }, 2000))
            return true;
        for (const Step& step : steps) {
            w.Doing(step.what);
            if (!step.run(w)) return false;
        }
        return true;
    });
}

// A list of steps as one step of a road.
Step Steps(const std::string& what, std::vector<Step> steps) {
    return Do(what, [steps](Walker& w) {
        for (const Step& step : steps) {
            w.Doing(step.what);
            if (!step.run(w)) return false;
        }
        return true;
    });
}

// Steps one after the other.
std::vector<Step> Then(std::vector<Step> first, const std::vector<Step>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

// Lists of steps one after the other.
std::vector<Step> Joined(std::initializer_list<std::vector<Step>> lists) {
    std::vector<Step> all;
    for (const std::vector<Step>& list : lists) all.insert(all.end(), list.begin(), list.end());
    return all;
}

// The order's confirmation confirmed; the result's alert closed.
std::vector<Step> BuyConfirmed() {
    return {ExpectText("确认"),     Stop("43-buy-confirmation-{skin}"), TapText("确认"),
            ExpectText("下单成功"), Stop("44-buy-result-{skin}"),       TapText("确定"),
            Gone("下单成功")};
}

// On the trade home: a limit buy of 100 shares of 600001 at the price of a
// row of the book, confirmed; the result's alert closed. By keys: Escape
// closes the quantity's keypad and the form stays; Return on the keypad
// opened again is its 确定, which takes the order to its confirmation.
std::vector<Step> BuyOrder(const std::string& bookRow, const std::string& formStop,
                           bool byKeys = false) {
    std::vector<Step> order = {TapClass("TextField", "100"), Key(ui::KeyCode::kReturn, "Return")};
    if (byKeys)
        order.insert(order.begin(), EscapeClosesTheKeypad("100"));
    else
        order = {TapClass("Button", "买入")};
    return Then(
        {TapClass("MenuViewBtn", "买入"), TapText("请输入股票代码"),
         Expect("CustomInputField", "请输入查询代码/首字母"), Stop("42-trade-code-search-{skin}"),
         Keys("600001"), TapText("样本股份001"), Expect("PKTableViewCell"), Stop(formStop),
         TapClass("PKTableViewCell", bookRow), TapClass("TextField", "买入量"), TypeKeys("100")},
        Then(order, BuyConfirmed()));
}

// In the trade account manager: a new account's login from the add row,
// typed into the trade login pop-up.
std::vector<Step> ManagerLogin(Login login) {
    return {TapText("添加新帐户"),   TapClass("CustomInputField", "请输入交易账号"),
            TypeLogin(login, false), TapClass("CustomInputField", "请输入交易密码"),
            TypeLogin(login, true),  TapText("隐藏"),
            TapText("交易登录"),     Gone("交易登录")};
}

// A drag along the open drawer, as a finger does: up brings its last rows
// in, down its first ones.
Step DrawerDrag(bool up) {
    return Do(up ? "drag the drawer up" : "drag the drawer down", [up](Walker& w) {
        const ui::Size screen = w.hand().host().screenSize();
        // Within the rows, below the drawer's head.
        const double x = screen.width * 0.3;
        if (up)
            w.hand().Drag({x, screen.height * 0.8}, {x, screen.height * 0.2});
        else
            w.hand().Drag({x, screen.height * 0.35}, {x, screen.height * 0.85});
        w.hand().Pass(600);
        return true;
    });
}

// A row of the open drawer, dragged into view first where it lies past
// either end (the drawer keeps its place between openings).
Step DrawerRow(const std::string& title) {
    return Do("the drawer's row " + title, [title](Walker& w) {
        for (int tries = 0; tries < 2 && w.hand().FindVisibleText(title) == nullptr; ++tries)
            DrawerDrag(tries == 0).run(w);
        return TapText(title).run(w);
    });
}

// The "more" button at the right end of a column strip: it opens the
// column editor.
Step StripMore() {
    return Do("the column strip's more button", [](Walker& w) {
        return w.TapWhenShown("the column strip's more button", [&w]() -> ui::View* {
            for (ui::View* strip : w.OfClass("MenuView")) {
                const double right = strip->convertRectToView(strip->bounds(), nullptr).MaxX();
                for (ui::View* button : w.OfClass("Button"))
                    if (button->superview() == strip->superview() &&
                        button->convertRectToView(button->bounds(), nullptr).x() >= right - 1)
                        return button;
            }
            return nullptr;
        });
    });
}

// Whether the main frame has its account drawer in.
bool DrawerShows(Walker& w) { return w.frame() && w.frame()->isDrawerOpen(); }

// The account drawer: slid in by the person button at the left end of the
// front page's bar, unless it shows already (a login from it slides it
// back in).
Step Drawer() {
    return Do("the account drawer", [](Walker& w) {
        if (DrawerShows(w)) return true;
        return w.TapWhenShown("the bar's person button", [&w] { return w.BackButton(); }) &&
               w.WaitFor("the drawer", [&] { return DrawerShows(w); });
    });
}

// Waits until the drawer has gone (the logout takes the user back to the
// page).
Step DrawerGone() {
    return Do("until the drawer goes", [](Walker& w) {
        return w.WaitFor("the frame behind the drawer", [&] { return !DrawerShows(w); });
    });
}

// The drawer closes by a tap on the strip of the page it leaves showing at
// the right.
Step CloseDrawer() {
    return Do("close the drawer", [](Walker& w) {
        const ui::Size screen = w.hand().host().screenSize();
        w.hand().TapRoot({screen.width - 10, screen.height / 2});
        return w.WaitFor("the frame behind the drawer", [&] { return !DrawerShows(w); });
    });
}

// A table's row by its title. The row is what takes the tap: a row's
// title and its value lie over each other, so the title alone may not
// count as reachable.
Step Row(const std::string& title) { return TapClass("TableViewCell", title); }
Step ExpectRow(const std::string& title) { return Expect("TableViewCell", title); }
// The page whose bar shows this title.
Step Page(const std::string& title) { return Expect("NavigationBar", title); }

// On the one-account login screen: the user's account and password typed,
// logged in.
std::vector<Step> TypedUserLogin() {
    return {TypeAccountInto("请输入账号", kUserLogin), TapClass("TextField", "请输入密码"),
            TypeLogin(kUserLogin, true), TapText("登  录"), Gone("账号登录")};
}

// The one-account user logged in from the drawer's login.
std::vector<Step> UserLogin() {
    return Then({Drawer(), TapText("登录"), ExpectText("账号登录")}, TypedUserLogin());
}

// The one-account user logged out from the drawer.
std::vector<Step> UserLogout() {
    return {Drawer(), TapText("退出"), ExpectText("是否退出帐号？"), TapText("确定"), DrawerGone()};
}

// The phone verification a trade login gate opened: the number typed, a
// code asked for (the countdown runs), the code typed and verified; the
// screen goes back to the gate. Pictured stops on the verification's own
// road.
std::vector<Step> VerifyPhone(bool pictured) {
    auto stop = [pictured](const std::string& name) {
        return pictured ? Stop(name) : Do("the verification's form", [](Walker&) { return true; });
    };
    return {Page("手动验证"),
            stop("63-phone-verification-{skin}"),
            TapClass("TextField", "请输入手机号"),
            TypeLogin(kPhoneVerification, false),
            TapText("获取验证码"),
            Gone("短信已发送，请注意查收"),
            Do("the countdown on the code button",
               [](Walker& w) {
                   return w.WaitFor("a title counting seconds", [&] {
                       for (ui::View* v : w.OfClass("Button"))
                           if (auto* b = dynamic_cast<ui::Button*>(v)) {
                               const std::string t = b->titleForState(ui::kControlStateNormal);
                               if (t.size() > 3 && t.compare(t.size() - 3, 3, "秒") == 0)
                                   return true;
                           }
                       return false;
                   });
               }),
            stop("64-phone-verification-code-{skin}"),
            TapClass("TextField", "请输入验证码"),
            TypeLogin(kPhoneVerification, true),
            TapText("验  证"),
            Gone("手动验证")};
}

// Whether the phone verification shows.
bool VerificationShows(Walker& w) {
    return w.OfClassWithText("NavigationBar", "手动验证") != nullptr;
}

// After a trade login gate's tap: its phone verification, when it asks for
// one (once per home: later the phone is bound), verified (its stops
// pictured when asked); the verification goes back to the gate, where
// `again` taps what was asked for once more.
Step PhoneVerification(std::vector<Step> again, bool pictured = false) {
    return Do("the phone verification, when asked", [again, pictured](Walker& w) {
        if (!w.hand().WaitUntil([&] { return VerificationShows(w); }, 2000)) return true;
        return Steps("the phone verification", Then(VerifyPhone(pictured), again)).run(w);
    });
}

// The one-account user a phone verification logged in, logged out again
// from the drawer; nothing when nobody is logged in.
Step UserLoggedOut() {
    return Do("the one-account user logged out", [](Walker& w) {
        if (!Drawer().run(w)) return false;
        if (w.hand().FindVisibleText("尚未登录") != nullptr) return CloseDrawer().run(w);
        return Steps("the logout", UserLogout()).run(w);
    });
}

}  // namespace

const std::vector<Road>& Roads() {
    // The fills road's security, as the sell tab offered it before the buy.
    const HeldBefore filled{"600001"};
    static const std::vector<Road> roads = {
        {"start",
         {"04-guide", "07-notice"},
         {},
         {Do("through the guide", ThroughTheGuide), Do("past the notice", PastTheNotice)}},
        {"frame", {"02-frame-{skin}"}, {}, {Do("every tab and segment", EveryTabAndSegment)}},
        // The ranking tile's "…" opens its list; a row of it the stock page.
        {"stock-from-list",
         {"08-ranking-{skin}", "13-stock-page-{skin}"},
         {},
         {Tab("行情"), TapInside("ZavSCHeadCell", "涨幅榜", "Button"), Expect("EZavGridViewCell"),
          Stop("08-ranking-{skin}"), TapClass("EZavGridViewCell"), Expect("EZavGgMainView"),
          Stop("13-stock-page-{skin}"), Back(), Expect("EZavGridViewCell"), Back(),
          Expect("AKTab")}},
        // The market page's tiles: an index's page, the new-share
        // calendar; the ranking segment's column strip and its "more".
        {"market",
         {"13-stock-page-index-{skin}", "21-new-share-calendar-{skin}", "06-column-editor-{skin}",
          "06-column-editor-editing-{skin}"},
         {},
         {Tab("行情"),
          Segment("市场"),
          TapClass("ZavZsView"),
          Expect("EZavGgMainView"),
          Stop("13-stock-page-index-{skin}"),
          Back(),
          Expect("ZavZsView"),
          TapClass("ZavXGTipView"),
          ExpectText("申购日期"),
          Stop("21-new-share-calendar-{skin}"),
          Back(),
          Expect("ZavZsView"),
          Segment("排行"),
          StripMore(),
          ExpectText("栏目配置"),
          Stop("06-column-editor-{skin}"),
          TapText("编辑"),
          ExpectText("完成"),
          Stop("06-column-editor-editing-{skin}"),
          TapText("完成"),
          Back(),
          Segment("市场")}},
        // A sector of the overview's sector tile: its page, with the
        // sector index's quote and intraday chart, and its full-screen
        // day bars and minutes.
        {"sector",
         {"13-stock-page-sector-{skin}", "15-stock-page-sector-kline-{skin}",
          "15-stock-page-sector-minutes-{skin}"},
         {},
         {Tab("行情"), Segment("市场"), SectorTile(), Stop("13-stock-page-sector-{skin}"),
          TapText("日K"), Expect("EZavFxtView"), TapClass("EZavFxtView"), Expect("EFxtCheckView"),
          Stop("15-stock-page-sector-kline-{skin}"), TapClass("EFxtCheckView", "分时"),
          Stop("15-stock-page-sector-minutes-{skin}"), TapImage("sclose"), Expect("PageTabBar"),
          Back(), Expect("ZavBkView")}},
        {"search",
         {"03-search-{skin}", "03-search-results-{skin}", "13-stock-page-from-search-{skin}"},
         {},
         {Tab("行情"), BarButtonRight("search"), Expect("CustomInputField"),
          Stop("03-search-{skin}"), TapClass("CustomInputField"), Keys("600001"),
          Stop("03-search-results-{skin}"), TapText("样本股份001"), Expect("EZavGgMainView"),
          Stop("13-stock-page-from-search-{skin}"), Back(), Expect("CustomInputField"), Back(),
          Expect("AKTab")}},
        {"kline",
         {"15-stock-page-five-day-{skin}", "16-info-detail-{skin}",
          "15-stock-page-kline-portrait-{skin}", "15-stock-page-kline-{skin}",
          "15-stock-page-kline-minutes-{skin}", "15-stock-page-kline-week-{skin}",
          "15-stock-page-kline-zoomed-out-{skin}"},
         {},
         Then(StockPageBySearch("600001", "样本股份001"),
              {TapText("五日"),
               Stop("15-stock-page-five-day-{skin}"),
               TapText("样本公告 600001 1"),
               Expect("ReadOnlyTextView"),
               Stop("16-info-detail-{skin}"),
               Back(),
               TapText("日K"),
               Expect("EZavFxtView"),
               Stop("15-stock-page-kline-portrait-{skin}"),
               TapClass("EZavFxtView"),
               Expect("EFxtCheckView"),
               Stop("15-stock-page-kline-{skin}"),
               TapClass("EFxtCheckView", "5M"),
               Stop("15-stock-page-kline-minutes-{skin}"),
               Period("15M"),
               Period("30M"),
               Period("60M"),
               TapClass("EFxtCheckView", "周K"),
               Stop("15-stock-page-kline-week-{skin}"),
               Period("月K"),
               Period("季K"),
               Period("年K"),
               TapClass("EFxtCheckView", "日K"),
               TapImage("jian"),
               TapImage("jian"),
               TapImage("jian"),
               Stop("15-stock-page-kline-zoomed-out-{skin}"),
               TapImage("sclose"),
               Expect("PageTabBar"),
               Back(),
               Expect("CustomInputField"),
               Back(),
               Expect("AKTab")})},
        // The stock page's tick panel (明细 beside the intraday chart) and,
        // by a tap on it, the full tick list of the security.
        {"full-ticks",
         {"17-full-ticks-{skin}"},
         {},
         Then(StockPageBySearch("600001", "样本股份001"),
              {TapText("明细"), TapClass("DataFulltickComponent"),
               Do("the full tick list with rows",
                  [](Walker& w) {
                      // In a session the list has the day's ticks: rows, not
                      // the empty-list line.
                      return w.WaitFor("the full tick list with rows", [&w] {
                          return w.OfClass("EZavGgMainView").empty() &&
                                 w.hand().FindVisibleText("600001") != nullptr &&
                                 !w.OfClass("TableViewCell").empty();
                      });
                  }),
               Stop("17-full-ticks-{skin}"), Back(), Expect("EZavGgMainView"), Back(),
               Expect("CustomInputField"), Back(), Expect("AKTab")})},
        {"option",
         {"25-option-board-{skin}"},
         {},
         {Tab("交易"), Segment("期权交易"), TapText("样本指数ETF期权"), Expect("ZavQqView"),
          Stop("25-option-board-{skin}"), Back(), Segment("普通交易")}},
        // The first trade page of a home, asked for from a page pushed over
        // the frame: the new-share calendar's 中签查询. The phone
        // verification comes first (the number, the code asked for with the
        // countdown running, the code verified) and goes back to the
        // calendar; asked again, the trade login pops up over the calendar,
        // where the user is (its fields are what a tap there reaches); logged
        // in by password and Return, the user is on the calendar again, whose
        // 中签查询 now opens the page. Once the phone is bound and an account
        // logged in the page opens at once. The one-account user the
        // verification logged in is logged out again.
        {"phone-verification",
         {"63-phone-verification-{skin}", "64-phone-verification-code-{skin}"},
         {},
         Then({Tab("行情"), Segment("市场"), TapClass("ZavXGTipView"), ExpectText("申购日期"),
               TapText("中签查询"),
               Do("the verification, the login or the page",
                  [](Walker& w) {
                      if (!w.WaitFor("the verification, the trade login or the page", [&] {
                              return VerificationShows(w) ||
                                     w.hand().FindVisibleText("交易登录") != nullptr ||
                                     w.OfClassWithText("NavigationBar", "中签查询");
                          }))
                          return false;
                      if (!VerificationShows(w)) return true;
                      return Steps("the phone verification",
                                   Then(VerifyPhone(true),
                                        {ExpectText("申购日期"), TapText("中签查询")}))
                          .run(w);
                  }),
               IfShown("交易登录", Then(GateLogin(kTradeLogin),
                                        {ExpectText("申购日期"), TapText("中签查询")}))},
              {Page("中签查询"), WebExpect("申购"), Back(), ExpectText("申购日期"), Back(),
               Expect("ZavZsView"), UserLoggedOut(), Tab("行情")})},
        // The trade login the trade home's entry meets (once: later the
        // account stays logged in): logged in, the user is on the trade menu
        // and taps the entry again for the trade home. The one-account user
        // a phone verification logged in is logged out again.
        {"trade-login",
         {"36-trade-login-from-tab", "37-trade-home-logged-in"},
         {},
         {Tab("交易"), Segment("普通交易"), TapText("交易主页"),
          PhoneVerification({TapText("交易主页")}),
          IfShown("交易登录",
                  {Stop("36-trade-login-from-tab"), TapClass("CustomInputField", "请输入交易账号"),
                   TypeLogin(kTradeLogin, false), TapClass("CustomInputField", "请输入交易密码"),
                   TypeLogin(kTradeLogin, true), TapText("隐藏"), TapText("交易登录"),
                   Gone("交易登录"), TapText("交易主页")}),
          Expect("MenuViewBtn", "撤单"), Stop("37-trade-home-logged-in"), Back(), Expect("AKTab"),
          Tab("行情"), UserLoggedOut()}},
        // A limit buy below the market, seen on the cancel page and
        // cancelled there.
        {"order-cancel",
         {"40-buy-{skin}", "42-trade-code-search-{skin}", "43-buy-confirmation-{skin}",
          "44-buy-result-{skin}", "46-order-list-{skin}", "47-order-cancelled-{skin}"},
         {"trade-login"},
         Then(Then({Tab("交易"), TapText("交易主页"), Expect("MenuViewBtn", "撤单")},
                   BuyOrder("买五", "40-buy-{skin}", true)),
              {TapClass("MenuViewBtn", "撤单"), WebExpect("样本股份001"),
               Stop("46-order-list-{skin}"), Answering("确定", WebTap("button.cancel")),
               WebExpect("撤单已提交"), Stop("47-order-cancelled-{skin}"),
               // The page took the tap and its confirmation: Escape is still
               // the screen's back.
               Key(ui::KeyCode::kEscape, "Escape"), Expect("AKTab")})},
        // A limit buy at the best ask, filled: the sell tab, shown before,
        // offers the new holding when shown again; the positions, today's
        // fills and orders (the cancelled one too) show it.
        {"fills",
         {"40-buy-at-ask-{skin}", "41-sell-{skin}", "48-positions-{skin}", "49-fills-{skin}",
          "50-orders-{skin}"},
         {"trade-login"},
         Then(Then({Tab("交易"), TapText("交易主页"), Expect("MenuViewBtn", "撤单"),
                    TapClass("MenuViewBtn", "卖出"), HoldingBefore(filled)},
                   BuyOrder("卖一", "40-buy-at-ask-{skin}")),
              {SellTabOffersTheFill(filled), Expect("PKTableViewCell"), Stop("41-sell-{skin}"),
               TapClass("MenuViewBtn", "持仓"), WebExpect("样本股份001"),
               Stop("48-positions-{skin}"), TapClass("MenuViewBtn", "成交"),
               WebExpect("样本股份001"), Stop("49-fills-{skin}"), TapClass("MenuViewBtn", "委托"),
               WebExpect("已撤"), Stop("50-orders-{skin}"), Back(), Expect("AKTab")})},
        // The account drawer from the person button, with nobody logged
        // in; the login from its footer, the one-account user logged in
        // there, the drawer again (the login slides it back in) with the
        // user; logged out at the end (the logout closes the drawer), so the
        // road walks the same in the next skin.
        {"account",
         {"53-drawer-logged-out-{skin}", "50-account-login-{skin}", "54-drawer-logged-in-{skin}"},
         {},
         {Tab("行情"), Drawer(), ExpectText("尚未登录"), Stop("53-drawer-logged-out-{skin}"),
          TapText("登录"), ExpectText("账号登录"), Stop("50-account-login-{skin}"),
          Steps("the user's account and password", TypedUserLogin()), Drawer(), Gone("尚未登录"),
          ExpectText("退出"), Stop("54-drawer-logged-in-{skin}"), TapText("退出"),
          ExpectText("是否退出帐号？"), TapText("确定"), DrawerGone(), Drawer(),
          ExpectText("尚未登录"), CloseDrawer()}},
        // Alerts, logged in as the one-account user: an alert set on a
        // security's settings from the stock page's more-menu; the drawer's
        // subscription settings, their news columns and the alert list,
        // whose row opens the settings again, where the alert is switched
        // off (deleted); logged out, so the next skin walks the same.
        {"alerts",
         {"86-alert-settings-{skin}", "87-subscription-settings-{skin}",
          "88-column-subscriptions-{skin}", "89-alert-list-{skin}"},
         {},
         {Tab("行情"),
          // Before the login: a value typed and its switch turned on, then
          // Escape. The settings leave once saved; a save that cannot be
          // made says so and stays, until the user leaves it unsaved.
          Steps("the stock page from the search", StockPageBySearch("600001", "样本股份001")),
          BarButtonRight("more"), TapText("添加提醒"), TapClass("Button", "添加提醒"),
          ExpectText("股价涨到"), AlertSettingsAnswered(),
          TapInside("TableViewCell", "股价涨到", "TextField"), TypeKeys("40.5"),
          TapInside("TableViewCell", "股价涨到", "Switch"), LeaveAlertSettings(), Back(),
          Expect("EZavGgMainView"), Back(), Expect("CustomInputField"), Back(), Expect("AKTab"),
          Steps("the user's login", UserLogin()), Drawer(), CloseDrawer(),
          // The stock page from the search.
          Steps("the stock page from the search", StockPageBySearch("600001", "样本股份001")),
          BarButtonRight("more"), TapText("添加提醒"), TapClass("Button", "添加提醒"),
          ExpectText("股价涨到"), AlertSettingsAnswered(),
          TapInside("TableViewCell", "股价涨到", "TextField"), TypeKeys("40.5"),
          TapInside("TableViewCell", "股价涨到", "Switch"), Stop("86-alert-settings-{skin}"),
          Key(ui::KeyCode::kEscape, "Escape"), ExpectText("取消提醒"), Back(),
          Expect("EZavGgMainView"), Back(), Expect("CustomInputField"), Back(), Expect("AKTab"),
          Drawer(), DrawerRow("订阅提醒"), Page("订阅提醒"), ExpectRow("持仓股新闻订阅"),
          Stop("87-subscription-settings-{skin}"), Row("资讯订阅"), Page("资讯订阅"),
          ExpectRow("要闻"), Stop("88-column-subscriptions-{skin}"), Back(), Row("个股提醒"),
          Page("个股提醒"), ExpectText("已设置提醒"), Stop("89-alert-list-{skin}"),
          TapText("已设置提醒"), ExpectText("股价涨到"), AlertSettingsAnswered(),
          TapInside("TableViewCell", "股价涨到", "Switch"), Back(), ExpectText("还未设置个股提醒"),
          Back(), Page("订阅提醒"), Back(), Expect("AKTab"), Drawer(), TapText("退出"),
          ExpectText("是否退出帐号？"), TapText("确定"), DrawerGone(), Tab("行情")}},
        // The one-account user logged in; a feature of the find page opened
        // and left; the first article of the news list in its article page,
        // its menu, a share (recorded) and the article added to the
        // favourites; the favourites list from the drawer, the article
        // deleted there in edit mode, so the road walks the same in the next
        // skin; logged out at the end.
        {
            "favourites",
            {"80-news-detail-{skin}", "81-news-detail-menu-{skin}", "82-favourites-{skin}"},
            {},
            {Tab("行情"), Steps("the user's login", UserLogin()), Drawer(), CloseDrawer(),
             Tab("概览"), Segment("发现"), TapClass("ZavBaseCollectionViewCell"),
             Expect("ZavZXBaseWebView"), Back(), Segment("资讯"),
             WebTap("#items a", "发布经营简报"), Page("详细内容"), WebExpect("虚构"),
             Stop("80-news-detail-{skin}"), BarButtonRight("more"), ExpectText("分享到微信"),
             Stop("81-news-detail-menu-{skin}"), TapText("分享到微信"), BarButtonRight("more"),
             // A favourite left from an earlier walk reads "已收藏" already.
             Do("the favourite row",
                [](Walker& w) {
                    if (w.hand().FindVisibleText("已收藏") != nullptr)
                        return BarButtonRight("more").run(w);
                    return TapText("收藏").run(w);
                }),
             BarButtonRight("more"), ExpectText("已收藏"), BarButtonRight("more"), Back(),
             Do("the first segment",
                [](Walker& w) {
                    ui::SegmentedControl* segments = BarSegments(w);
                    return !segments || Segment(segments->titleForSegmentAtIndex(0)).run(w);
                }),
             Tab("行情"), Drawer(), DrawerRow("我的收藏"), Page("我的收藏"),
             ExpectText("样本股份129发布经营简报"), Stop("82-favourites-{skin}"), TapText("编辑"),
             TapText("样本股份129发布经营简报"), TapText("删除"), ExpectText("这里还没有消息"),
             Back(), Drawer(), TapText("退出"), ExpectText("是否退出帐号？"), TapText("确定"),
             DrawerGone(), Tab("行情")}},
        // The message centre from the drawer, logged in as the one-account
        // user: its tabs with the notice list first, then a column's
        // message list by its title; logged out at the end.
        {"messages",
         {"95-message-centre-{skin}", "96-message-list-{skin}", "97-message-detail-{skin}",
          "98-image-viewer-{skin}", "99-message-detail-menu-{skin}"},
         {},
         {Tab("行情"), Steps("the user's login", UserLogin()), Drawer(), DrawerRow("消息中心"),
          Page("消息中心"), Expect("MenuViewBtn", "研报精选"), ExpectText("系统升级通知"),
          Stop("95-message-centre-{skin}"), TapClass("MenuViewBtn", "研报精选"),
          ExpectText("研报精选 第12期"), Stop("96-message-list-{skin}"),
          // The newest activity message carries a picture: tapped in the
          // page it opens full screen; a tap closes the viewer again.
          TapClass("MenuViewBtn", "活动"), ExpectText("晨会纪要 第100期"),
          TapText("晨会纪要 第100期"), Page("详细内容"), WebTap("img.picture"),
          Expect("ZoomImageView"), Stop("98-image-viewer-{skin}"), TapClass("ZoomImageView"),
          Page("详细内容"), Stop("97-message-detail-{skin}"), BarButtonRight("more"),
          ExpectText("增大字体"), Stop("99-message-detail-menu-{skin}"), BarButtonRight("more"),
          Back(), Page("消息中心"), Back(), Expect("AKTab"), Drawer(), TapText("退出"),
          ExpectText("是否退出帐号？"), TapText("确定"), DrawerGone(), Tab("行情")}},
        // The account screens around the login: the registration (from the
        // login's 注册) and the password recovery (忘记密码) before a login;
        // after it, the personal data from the drawer's row, the system head
        // photos from its photo row and the password change from its last
        // row; logged out at the end, as the account road leaves it.
        {"account-personal",
         {"57-registration-{skin}", "59-password-recovery-{skin}", "55-personal-data-{skin}",
          "56-head-photos-{skin}", "58-password-change-{skin}", "61-bound-accounts-{skin}"},
         {},
         {Tab("行情"), Drawer(), ExpectText("尚未登录"), TapText("登录"), ExpectText("账号登录"),
          TapText("注册"), Page("注册"), Stop("57-registration-{skin}"), Back(), Page("账号登录"),
          TapText("忘记密码"), Page("找回密码"), Stop("59-password-recovery-{skin}"), Back(),
          Page("账号登录"), Steps("the user's account and password", TypedUserLogin()), Drawer(),
          Gone("尚未登录"), DrawerRow("个人资料"), Page("个人资料"),
          Stop("55-personal-data-{skin}"), TapText("头像"), TapText("系统头像"), Page("系统头像"),
          Stop("56-head-photos-{skin}"), Back(), Page("个人资料"), TapText("修改密码"),
          Page("修改密码"), Stop("58-password-change-{skin}"), Back(), Page("个人资料"), Back(),
          // The account manager with the user: its user row opens the
          // bound accounts.
          Drawer(), DrawerRow("账户管理"), ExpectText("更多关联"), TapText("更多关联"),
          ExpectText("QQ账号"), Stop("61-bound-accounts-{skin}"), Back(), ExpectText("更多关联"),
          Back(), Drawer(), TapText("退出"), ExpectText("是否退出帐号？"), TapText("确定"),
          DrawerGone(), Drawer(), ExpectText("尚未登录"), CloseDrawer()}},
        // The one-key registration, from the registration's bar button (the
        // pack's broker settings offer it): its banner, button and
        // disclaimer; left by its own back button, then the registration and
        // the login by the bar's.
        {
            "one-key-registration",
            {"62-one-key-registration-{skin}"},
            {},
            {Tab("行情"), Drawer(), ExpectText("尚未登录"), TapText("登录"), ExpectText("账号登录"),
             TapText("注册"), Page("注册"), TapClass("Button", "一键注册"),
             Do("the one-key registration's picture",
                [](Walker& w) {
                    return w.WaitFor("the one-key registration", [&] {
                        for (ui::View* v : w.OfClass("ImageView"))
                            if (v->accessibilityText().find("qiuck_register_background") !=
                                std::string::npos)
                                return true;
                        return false;
                    });
                }),
             ExpectText("同意免责条款"), Stop("62-one-key-registration-{skin}"),
             Do("the one-key registration's back button",
                [](Walker& w) {
                    return w.TapWhenShown("the back picture", [&]() -> ui::View* {
                        for (ui::View* v : w.OfClass("Button"))
                            if (auto* b = dynamic_cast<ui::Button*>(v))
                                if (ui::ImagePtr i = b->imageForState(ui::kControlStateNormal);
                                    i && i->name().find("navbar_back") != std::string::npos)
                                    return v;
                        return nullptr;
                    });
                }),
             Page("注册"), Back(), Page("账号登录"), Back(), Expect("AKTab")}},
        // The trade account manager from the drawer's row: every account
        // logged out first (the trade road may have left one in), then two
        // logged in from its add row, the trade road's own account last, so
        // that the later roads find it logged in and active as they left
        // it; the real-time Hong Kong quote login from the drawer's service
        // row.
        {"trade-accounts",
         {"82-trade-account-manager-{skin}", "83-hk-quote-login-{skin}"},
         {},
         Then(Then({Tab("行情"), Drawer(), DrawerRow("账户管理"), ExpectText("添加新帐户"),
                    TapText("退出所有登录交易账号"), ExpectText("确定退出所有交易账号?"),
                    TapText("确定"), Gone("确定退出所有交易账号?")},
                   ManagerLogin(kSecondTradeLogin)),
              Then(ManagerLogin(kTradeLogin),
                   {ExpectText("10000002"), Stop("82-trade-account-manager-{skin}"), Back(),
                    Expect("AKTab"), Drawer(), DrawerRow("实时港股"), ExpectText("请输入账号"),
                    Stop("83-hk-quote-login-{skin}"), Back(), Expect("AKTab")}))},
        // The drawer's trade rows and the trade gates over the accounts the
        // manager logged in: locked from the drawer, the trade menu's 买入
        // asks for the unlock; unlocked, the user is on the menu and taps
        // 买入 again, which opens. Quit from the drawer, 持仓 asks for a
        // login (the second account, by the gate); logged in, a second tap
        // opens it. Every account logged out in the manager, 持仓 again asks,
        // and opens on the next tap on the trade road's account;
        // the history page, a date typed into it, is left by Escape; the
        // network state names the trade host.
        {
            "trade-gates",
            {},
            {"trade-accounts"},
            Joined({{Tab("行情"), Drawer(), DrawerRow("交易锁定")},
                    Told("交易已锁定"),
                    {CloseDrawer(), Tab("交易"), Segment("普通交易"), TapText("买入")},
                    Unlock(),
                    {Expect("AKTab"), TapText("买入"), Expect("TextField", "买入量"), Back(),
                     Expect("AKTab"), Tab("行情"), Drawer(), DrawerRow("退出交易")},
                    Told("交易已经退出"),
                    {CloseDrawer(), Tab("交易"), TapText("持仓")},
                    GateLogin(kSecondTradeLogin),
                    {Expect("AKTab"), TapText("持仓"), Page("持仓"), WebExpect("样本股份"), Back(),
                     Expect("AKTab"), Tab("行情"), Drawer(), DrawerRow("账户管理"),
                     ExpectText("添加新帐户"), TapText("退出所有登录交易账号"),
                     ExpectText("确定退出所有交易账号?"), TapText("确定"),
                     Gone("确定退出所有交易账号?"), Back(), Expect("AKTab"), Tab("交易"),
                     TapText("持仓")},
                    GateLogin(kTradeLogin),
                    {Expect("AKTab"), TapText("持仓"), Page("持仓"), WebExpect("样本股份"), Back(),
                     Expect("AKTab")},
                    {Do("the query group open",
                        [](Walker& w) {
                            if (w.hand().FindVisibleText("历史委托") != nullptr) return true;
                            return TapText("查询").run(w);
                        }),
                     TapText("历史委托"), Page("历史委托"), WebExpect("至"), WebTap("#from"),
                     TypeKeys("11"), Key(ui::KeyCode::kEscape, "Escape"), Expect("AKTab"),
                     Tab("更多"), Row("网络状态"), Page("网络状态"), TradeHostNamed(), Back(),
                     Tab("行情")}})},
        // The settings pages of the "more" tab, each opened from its row and
        // left by the bar's back button; the skin's choice is only looked at
        // (the picture run changes the skin itself).
        {"settings",
         {"70-time-settings-{skin}", "71-interval-input-{skin}", "72-single-choice-{skin}",
          "73-network-{skin}", "74-version-{skin}", "75-feedback-{skin}", "76-main-station-{skin}"},
         {},
         {Tab("更多"),
          Row("刷新与锁定时间"),
          Page("时间设置"),
          ExpectRow("行情刷新间隔（秒）"),
          Stop("70-time-settings-{skin}"),
          Row("行情刷新间隔（秒）"),
          Expect("TextField"),
          Stop("71-interval-input-{skin}"),
          Back(),
          ExpectRow("行情刷新间隔（秒）"),
          Back(),
          Row("换肤设置"),
          ExpectRow("圣洁白"),
          Stop("72-single-choice-{skin}"),
          Back(),
          Row("网络状态"),
          Page("网络状态"),
          Stop("73-network-{skin}"),
          Back(),
          Row("关于"),
          Page("关于"),
          Stop("74-version-{skin}"),
          Back(),
          Row("意见反馈"),
          Page("用户反馈"),
          Stop("75-feedback-{skin}"),
          Back(),
          Row("主站设置"),
          Page("主站设置"),
          Stop("76-main-station-{skin}"),
          Back(),
          ExpectRow("换肤设置"),
          Tab("行情")}},
        // The hidden server tool, opened by the search's hidden code: its
        // cluster list, the second cluster's editor and its first host's
        // editor, left by their back buttons (the tool saves on leaving).
        {
            "server-tool",
            {"90-server-tool-{skin}", "91-cluster-editor-{skin}", "92-host-editor-{skin}"},
            {},
            {Tab("行情"),
             BarButtonRight("search"),
             Expect("CustomInputField"),
             TapClass("CustomInputField"),
             Keys("59314260153"),
             ExpectText("集群服务器管理"),
             Stop("90-server-tool-{skin}"),
             Row("2"),
             ExpectText("负载均衡: "),
             Stop("91-cluster-editor-{skin}"),
             Do("the cluster's first host",
                [](Walker& w) {
                    // Rows 0 to 6 of the front-most table are the cluster's own.
                    const std::vector<ui::View*> tables = w.OfClass("TableView");
                    auto* table =
                        tables.empty() ? nullptr : dynamic_cast<ui::TableView*>(tables.back());
                    ui::TableViewCell* cell =
                        table ? table->cellForRowAtIndexPath({0, 7}) : nullptr;
                    if (!cell) return w.Fail("no host row");
                    w.hand().Tap(*cell);
                    return true;
                }),
             ExpectText("权重因子: "),
             Stop("92-host-editor-{skin}"),
             Back(),
             ExpectText("负载均衡: "),
             Back(),
             ExpectText("集群服务器管理"),
             Back(),
             Expect("CustomInputField"),
             Back(),
             Tab("行情")}},
        // The chat, logged in as the one-account user: the drawer's customer
        // service greets with the robot, a question typed and its answer,
        // the emoji keyboard under the input bar; then from the title's
        // menu customer service, a business and the queue until an agent
        // takes over, a picture from the album and a voice message held
        // past a second (the recording overlay); back, logged out.
        {
            "chat",
            {"101-chat-robot-{skin}", "102-chat-conversation-{skin}", "103-chat-emoji-{skin}",
             "104-chat-picture-{skin}", "105-chat-recording-{skin}", "106-chat-voice-{skin}"},
            {},
            {Tab("行情"),
             Steps("the user's login", UserLogin()),
             Drawer(),
             DrawerRow("在线客服"),
             Expect("UUInputFunctionView"),
             Expect("UUMessageCell"),
             Stop("101-chat-robot-{skin}"),
             TapInside("UUInputFunctionView", "", "TextField"),
             TypeKeys("怎么开户"),
             TapClass("Button", "发送"),
             Do("the robot's answer",
                [](Walker& w) {
                    return w.WaitFor("three messages",
                                     [&] { return w.OfClass("UUMessageCell").size() >= 3; });
                }),
             Stop("102-chat-conversation-{skin}"),
             Do("the emoji button",
                [](Walker& w) {
                    for (ui::View* v : w.OfClass("UUInputFunctionView"))
                        if (auto* bar = dynamic_cast<chat::UUInputFunctionView*>(v))
                            return w.hand().Tap(bar->btnEmoji()) || w.Fail("the emoji button");
                    return w.Fail("no input bar");
                }),
             Expect("EmojiPanelVC"),
             Stop("103-chat-emoji-{skin}"),
             ChatEmojiButton(),
             ChatAlbumAndMicrophone(),
             TapClass("Button", "智能客服"),
             TapText("客服"),
             TapText("业务咨询"),
             ChatAgentTakesOver("svc_zhou"),
             ChatPictureFromAlbum(),
             ChatBubbleShown(ChatBubble::kPicture),
             Stop("104-chat-picture-{skin}"),
             ChatVoiceToggle(),
             ChatHoldToTalk(),
             Stop("105-chat-recording-{skin}"),
             ChatReleaseToSend(),
             ChatBubbleShown(ChatBubble::kVoice),
             Stop("106-chat-voice-{skin}"),
             ChatMicrophoneBack(),
             Back(),
             Expect("AKTab"),
             Drawer(),
             TapText("退出"),
             ExpectText("是否退出帐号？"),
             TapText("确定"),
             DrawerGone(),
             Tab("行情")}},
        // The broker's notices from the drawer's row, a notice in its
        // detail page, and back.
        {"notices",
         {"80-notice-list-{skin}", "84-notice-detail-{skin}"},
         {},
         {Tab("行情"), Drawer(), DrawerRow("公告中心"), Page("通告中心"),
          Expect("ZavMessageContentTableViewCell"), Stop("80-notice-list-{skin}"),
          TapText("系统升级通知"), Page("详细内容"), WebExpect("通告正文"),
          Stop("84-notice-detail-{skin}"), Back(), Page("通告中心"), Back(), Expect("AKTab")}},
        // The news screen of the overview tab: its column tabs, an article
        // from a row's title, the stock page from a row's security.
        {"news",
         {"80-news-{skin}", "81-news-article-{skin}", "82-news-stock-page-{skin}"},
         {},
         {Tab("概览"), Segment("资讯"), Expect("MenuView"), WebExpect("发布经营简报"),
          Stop("80-news-{skin}"), WebTap("a.title"), WebExpect("本文为样本资讯"),
          Stop("81-news-article-{skin}"), Back(), WebTap("a.quote"), Expect("EZavGgMainView"),
          Stop("82-news-stock-page-{skin}"), Back(), WebExpect("发布经营简报"), Segment("市场概览"),
          Tab("行情")}},
        // A notification naming a news tab: the news screen pushed on the
        // tab the user is on, showing that tab; a second one switches it in
        // place. Its bar's refresh button reloads the page; back to the
        // frame.
        {"news-notification",
         {"83-news-notified-{skin}"},
         {},
         {Tab("行情"), NewsTabNotification("市场", "市场快讯"), Expect("MenuView"),
          WebExpect("成交活跃"), Stop("83-news-notified-{skin}"),
          NewsTabNotification("公司", "公司快讯"), WebExpect("披露季度业绩"),
          BarButtonRight("refresh"), BarRefreshSpins(), WebExpect("披露季度业绩"), Back(),
          Expect("AKTab")}},
        // The self-selected list's news tab: the news and the announcements
        // of the list's stocks, from the server.
        {"self-selected-news",
         {"85-self-selected-news-{skin}", "85-self-selected-notices-{skin}"},
         {},
         {Tab("自选"), Segment("自选资讯"), WebExpect("发布经营简报"),
          Stop("85-self-selected-news-{skin}"), TapText("公告"), WebExpect("样本公告"),
          Stop("85-self-selected-notices-{skin}"), Segment("自选股"), Tab("行情")}},
        // The stock page's profile and finance tabs, the web pages of the
        // security's F10 sections; its notice tab, a news web page of the
        // security's announcements; one of them in the web stock-detail page.
        {"stock-page-web",
         {"14-stock-page-profile-{skin}", "14-stock-page-finance-{skin}",
          "14-stock-page-notices-{skin}", "18-web-stock-detail-{skin}"},
         {},
         Then(StockPageBySearch("600001", "样本股份001"),
              {PageTab("简况"),
               WebExpect("样本股份001股份有限公司"),
               WebFits("公司概况"),
               Stop("14-stock-page-profile-{skin}"),
               PageTab("财务"),
               WebExpect("每股收益"),
               WebFits("财务分析"),
               Stop("14-stock-page-finance-{skin}"),
               PageTab("公告"),
               WebExpect("样本公告 600001 1"),
               Stop("14-stock-page-notices-{skin}"),
               WebTap("#notices a", "样本公告 600001 1"),
               Page("样本公告 600001 1"),
               WebExpect("loopback announcement text"),
               Stop("18-web-stock-detail-{skin}"),
               Back(),
               Expect("EZavGgMainView"),
               Back(),
               Expect("CustomInputField"),
               Back(),
               Expect("AKTab")})},
        // The registration's disclaimer in the web page alert, before a
        // login; back to the frame without one.
        {"web-alert",
         {"60-disclaimer-alert-{skin}"},
         {},
         {Tab("行情"), Drawer(), ExpectText("尚未登录"), TapText("登录"), ExpectText("账号登录"),
          TapText("注册"), Page("注册"), TapText("同意免责条款"), WebExpect("风险自担"),
          Stop("60-disclaimer-alert-{skin}"), TapText("我知道了"), Gone("我知道了"), Back(),
          Page("账号登录"), Back(), Gone("账号登录"), IfShown("尚未登录", {CloseDrawer()}),
          Tab("行情")}},
        // The stock page's K-line in portrait: the minute tab opens its list
        // of minute periods and a period is chosen there; the wheel zooms
        // the chart and the arrows move its cross-hair, as in full screen.
        // The page keys leave the page on the one security the ranking list
        // handed it.
        {"kline-portrait",
         {"15-stock-page-minute-periods-{skin}", "15-stock-page-kline-15m-{skin}"},
         {},
         {Tab("行情"),
          TapInside("ZavSCHeadCell", "涨幅榜", "Button"),
          Expect("EZavGridViewCell"),
          Settled(),
          TapClass("EZavGridViewCell"),
          Expect("EZavGgMainView"),
          TapText("日K"),
          Expect("EZavFxtView"),
          TapText("分钟"),
          ExpectText("15分"),
          Stop("15-stock-page-minute-periods-{skin}"),
          TapText("15分"),
          Gone("30分"),
          ExpectText("15分"),
          PageKLineWheel(),
          PageKLineArrows(),
          Stop("15-stock-page-kline-15m-{skin}"),
          PageKeysStay(),
          Back(),
          Expect("EZavGridViewCell"),
          Back(),
          Expect("AKTab")}},
        // The overview's fixed groups: a group opens the combined quote list
        // of its securities, a row of it the stock page.
        {"combined-quotes",
         {"26-fixed-groups-{skin}", "27-combined-quotes-{skin}"},
         {},
         {Tab("概览"), Segment("市场概览"), TapClass("MenuViewBtn", "组合"), WebExpect("热门组合"),
          Stop("26-fixed-groups-{skin}"), WebTap("#blocks a", "热门组合"), Page("热门组合"),
          Expect("EZavGridViewCell"), Stop("27-combined-quotes-{skin}"),
          TapClass("EZavGridViewCell"), Expect("EZavGgMainView"), Back(), Page("热门组合"), Back(),
          Expect("AKTab"), Tab("行情")}},
        // The window made narrow and short: the closed account drawer stays
        // out of sight and out of reach over the quote page and a stock
        // page, opens laid out for the small window (its rows whole) and
        // closes as usual there, and back at the size the window opened
        // with all is as before.
        {"small-window",
         {"107-small-window-drawer-{skin}", "107-small-window-stock-page-{skin}",
          "107-small-window-stock-page-resized-{skin}"},
         {},
         Then({Tab("行情"), ResizeWindow(400, 700), DrawerOutOfSight(), Drawer(),
               DrawerFitsItsRows(), Stop("107-small-window-drawer-{skin}"), CloseDrawer(),
               DrawerOutOfSight()},
              Then(StockPageBySearch("600001", "样本股份001"),
                   {DrawerOutOfSight(), Stop("107-small-window-stock-page-{skin}"),
                    // The open page made wide and small again lays out anew.
                    ResizeWindow(0, 0), ResizeWindow(400, 700),
                    Stop("107-small-window-stock-page-resized-{skin}"), Back(),
                    Expect("CustomInputField"), Back(), Expect("AKTab"), ResizeWindow(0, 0),
                    DrawerOutOfSight()}))},
        // The stock page's more-menu with the layout's rows, and a share of
        // the page's picture (recorded, as every share of this client).
        {"stock-page-menu",
         {"19-stock-page-menu-{skin}"},
         {},
         Then(StockPageBySearch("600001", "样本股份001"),
              {BarButtonRight("more"), ExpectText("分享到微信"), Stop("19-stock-page-menu-{skin}"),
               TapText("分享到微信"), Gone("分享到微信"), Back(), Expect("CustomInputField"),
               Back(), Expect("AKTab")})},
    };
    return roads;
}

}  // namespace client::tour
