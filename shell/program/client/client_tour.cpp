#include "client_tour.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "client_tour_walker.h"
#include "clock/clock.h"
#include "log/system_log.h"
#include "main_frame.h"
#include "runloop/run_loop.h"
#include "ui/navigation_controller.h"
#include "ui/pass_tally.h"
#include "ui/segmented_control.h"
#include "ui/view_controller.h"
#ifdef CLIENT_WEB_ENGINE
#include "ui/web/web_view.h"
#endif

namespace client {
namespace tour {
namespace {

// How long a stop waits for the answers of the screen it reached.
constexpr int64_t kSettleBoundMillis = 4000;
// A screen counts as settled once nothing it asked for has been pending
// for this long.
constexpr int64_t kQuietMillis = 250;
// How long a step that asks a question waits for it before tapping again.
constexpr int64_t kRetapMillis = 10000;
// How long a stop gives a shown web page to draw its first picture.
constexpr int64_t kFirstDrawMillis = 3000;
// The most of the visible texts a failure's line quotes.
constexpr size_t kVisibleLineChars = 600;

// What the log says when a tap led nowhere: a route to a screen nobody
// registered, a page the pack does not hold.
const char* const kDeadEnds[] = {"no screen registered", "ERR_FILE_NOT_FOUND", "not found"};

bool IsDeadEnd(const std::string& line) {
    for (const char* mark : kDeadEnds)
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

#ifdef CLIENT_WEB_ENGINE
// Whether a web page's picture shows anything: the engine's frame from
// before the document's first paint is one colour all over, the page's
// own background then. A grid of samples tells them apart.
bool PictureShowsContent(const ui::Image* picture) {
    if (!picture || picture->PixelWidth() < 1 || picture->PixelHeight() < 1) return false;
    constexpr int kSamples = 24;
    const ui::Color first = picture->PixelAt(0, 0);
    for (int i = 0; i < kSamples; ++i)
        for (int j = 0; j < kSamples; ++j) {
            const int x = (picture->PixelWidth() - 1) * i / (kSamples - 1);
            const int y = (picture->PixelHeight() - 1) * j / (kSamples - 1);
            if (picture->PixelAt(x, y) != first) return true;
        }
    return false;
}
#endif

void Walk(ui::View* view, int depth, const std::function<void(ui::View*, int)>& visit) {
    if (!view) return;
    visit(view, depth);
    for (const auto& child : view->subviews()) Walk(child.get(), depth + 1, visit);
}

}  // namespace

Walker::Walker(ui::RootHost& host, shell::ClientFrame& screens, Shot shot, ui::Hand::PassTime pass)
    : m_hand(host, std::move(pass)), m_screens(screens), m_shot(std::move(shot)) {}

Walker::~Walker() = default;

void Walker::Begin(std::vector<std::string>* reached) {
    m_reached = reached;
    m_failure.clear();
    m_log = std::make_unique<platform::LogCapture>(false);
    m_logSeen = 0;
}

void Walker::End() {
    m_log.reset();
    m_reached = nullptr;
}

void Walker::At(const std::string& road, const std::string& step) {
    m_road = road;
    m_step = step;
}

bool Walker::Fail(const std::string& why) {
    std::string last = "the start";
    if (m_reached && !m_reached->empty()) last = m_reached->back();
    m_failure = "tour: road \"" + m_road + "\", step \"" + m_step + "\" (after " + last +
                "): " + why + "; visible: " + VisibleLine();
    platform::SystemLog("client: " + m_failure + "\n" + VisibleTree());
    return false;
}

std::string Walker::VisibleLine() const {
    std::string line;
    for (ui::View* v : m_hand.VisibleViews()) {
        std::string text = v->accessibilityText();
        if (text.empty() || text.find('/') != std::string::npos) continue;
        for (char& c : text)
            if (c == '\n') c = ' ';
        if (!line.empty()) line += " | ";
        line += text;
        if (line.size() > kVisibleLineChars) {
            line.resize(kVisibleLineChars);
            line += "...";
            break;
        }
    }
    return line.empty() ? "(no text)" : line;
}

std::string Walker::VisibleTree() const {
    std::string out;
    Walk(m_hand.host().rootView(), 0, [&](ui::View* v, int depth) {
        if (!m_hand.IsVisible(*v)) return;
        const std::string text = v->accessibilityText();
        if (text.empty() && v->className() == "View") return;
        char frame[96];
        const ui::Rect r = v->convertRectToView(v->bounds(), nullptr);
        std::snprintf(frame, sizeof frame, " (%.0f,%.0f %.0fx%.0f)", r.x(), r.y(), r.width(),
                      r.height());
        out.append(size_t(depth), ' ');
        out += v->className();
        out += frame;
        if (!text.empty()) out += " \"" + text + "\"";
        out += '\n';
    });
    return out;
}

std::string Walker::DeadEnd() {
    if (!m_log) return {};
    const std::vector<std::string> lines = m_log->Lines();
    std::string found;
    for (; m_logSeen < lines.size(); ++m_logSeen)
        if (found.empty() && IsDeadEnd(lines[m_logSeen])) found = lines[m_logSeen];
    return found;
}

void Walker::Settle() {
    int64_t quietSince = clib::ClockMonotonicMillis();
    m_hand.WaitUntil(
        [&] {
            const int64_t now = clib::ClockMonotonicMillis();
            if (m_pending && m_pending() != 0) quietSince = now;
            return now - quietSince >= kQuietMillis;
        },
        kSettleBoundMillis);
}

bool Walker::Stop(const std::string& name, bool pictured) {
    Settle();
    if (std::string dead = DeadEnd(); !dead.empty()) return Fail("dead end: " + dead);
    std::string shown = name;
    if (const size_t at = shown.find("{skin}"); at != std::string::npos)
        shown.replace(at, 6, m_skin);
    // A settled screen lays out and draws no more while nothing changes: a
    // view that asks again on every pass keeps the main thread busy.
    if (const ui::RestReport rest = ui::RunPassesToRest(); !rest.atRest)
        return Fail("the screen at " + shown + " is " + rest.Describe());
    std::string picture = pictured ? name : "";
    if (const size_t at = picture.find("{skin}"); at != std::string::npos)
        picture.replace(at, 6, m_skin);
    else if (!picture.empty() && !m_pictured.insert(picture).second)
        picture.clear();
#ifdef CLIENT_WEB_ENGINE
    // A web page draws from the engine's last picture of it: every page
    // that shows takes a fresh one, waiting a little for one that is still
    // loading or shows only the engine's blank frame from before the
    // document drew, so the picture holds what the page shows.
    for (ui::View* v : OfClass("WebView")) {
        auto* page = static_cast<ui::WebView*>(v);
        m_hand.WaitUntil(
            [page] {
                return !page->isLoading() && page->RefreshSnapshot() &&
                       PictureShowsContent(page->snapshot().get());
            },
            kFirstDrawMillis);
    }
#endif
    if (!picture.empty() && m_shot) m_shot(picture);
    // What showed at the stop, for whoever reads the log after a run.
    platform::SystemLog("client: tour stop " + name + "\n" + VisibleTree());
    if (m_reached) m_reached->push_back(picture.empty() ? name : picture);
    return true;
}

bool Walker::WaitFor(const std::string& what, const std::function<bool()>& done, int64_t bound) {
    if (m_hand.WaitUntil(done, bound)) return true;
    if (std::string dead = DeadEnd(); !dead.empty()) return Fail("dead end: " + dead);
    return Fail(what + " did not show within " + std::to_string(bound) + " ms");
}

bool Walker::TapWhenShown(const std::string& what, const std::function<ui::View*()>& find,
                          int64_t bound) {
    ui::View* view = nullptr;
    if (!WaitFor(
            what, [&] { return (view = find()) != nullptr; }, bound))
        return false;
    if (!m_hand.Tap(*view)) return Fail(what + " cannot be tapped");
    return true;
}

std::vector<ui::View*> Walker::OfClass(const std::string& className) const {
    return m_hand.FindVisibleClass(className);
}

ui::View* Walker::OfClassWithText(const std::string& className, const std::string& text) const {
    if (text.empty()) {
        auto views = OfClass(className);
        return views.empty() ? nullptr : views.front();
    }
    return m_hand.FindVisibleClassWithText(className, text);
}

ui::View* Walker::BackButton() const {
    auto bars = OfClass("NavigationBar");
    for (auto bar = bars.rbegin(); bar != bars.rend(); ++bar) {
        ui::View* left = nullptr;
        double leftX = 0;
        Walk(*bar, 0, [&](ui::View* v, int) {
            if (v->className() != "Button" || !m_hand.IsVisible(*v)) return;
            const ui::Rect r = v->convertRectToView(v->bounds(), nullptr);
            if (r.x() < 60 && (!left || r.x() < leftX)) {
                left = v;
                leftX = r.x();
            }
        });
        if (left) return left;
    }
    return nullptr;
}

ui::WebView* Walker::WebPage() const {
#ifdef CLIENT_WEB_ENGINE
    auto pages = OfClass("WebView");
    return pages.empty() ? nullptr : static_cast<ui::WebView*>(pages.back());
#else
    return nullptr;
#endif
}

bool Walker::Script(const std::string& script, std::string* answer, int64_t bound,
                    ui::WebView* page) {
    if (!page) page = WebPage();
    if (!page) return Fail("no web page shows");
#ifdef CLIENT_WEB_ENGINE
    auto result = std::make_shared<std::optional<std::string>>();
    page->evaluateJavaScript(script, [result](const std::string& text) { *result = text; });
    if (!WaitFor(
            "the page's answer", [&] { return result->has_value(); }, bound))
        return false;
    *answer = **result;
    return true;
#else
    (void)script;
    (void)answer;
    (void)bound;
    return false;
#endif
}

bool Holds(ui::View& view, const std::string& text) {
    bool found = false;
    Walk(&view, 0, [&](ui::View* v, int) { found = found || v->accessibilityText() == text; });
    return found;
}

namespace {

// Quotes text for a script.
std::string ScriptText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

Step Tab(const std::string& title) {
    return {"tab " + title, [title](Walker& w) {
                return w.TapWhenShown("the tab " + title, [&]() -> ui::View* {
                    for (ui::View* tab : w.OfClass("AKTab"))
                        if (Holds(*tab, title)) return tab;
                    return nullptr;
                });
            }};
}

Step Segment(const std::string& title) {
    return {"segment " + title, [title](Walker& w) {
                ui::SegmentedControl* control = nullptr;
                int index = -1;
                const bool found = w.WaitFor("the segment " + title, [&] {
                    for (ui::View* v : w.OfClass("SegmentedControl")) {
                        auto* c = static_cast<ui::SegmentedControl*>(v);
                        for (int i = 0; i < c->numberOfSegments(); ++i)
                            if (c->titleForSegmentAtIndex(i) == title) {
                                control = c;
                                index = i;
                            }
                    }
                    return control != nullptr;
                });
                if (!found) return false;
                const ui::Rect b = control->bounds();
                const int count = control->numberOfSegments();
                if (!w.hand().TapAt(*control,
                                    {b.x() + b.width() * (index + 0.5) / count, b.Center().y}))
                    return w.Fail("the segment " + title + " cannot be tapped");
                return w.WaitFor("the segment " + title + " selected",
                                 [&] { return control->selectedSegmentIndex() == index; });
            }};
}

Step TapText(const std::string& text) {
    return {"tap " + text, [text](Walker& w) {
                return w.TapWhenShown("\"" + text + "\"",
                                      [&] { return w.hand().FindVisibleText(text); });
            }};
}

Step TapClass(const std::string& className, const std::string& text) {
    const std::string what = className + (text.empty() ? "" : " \"" + text + "\"");
    return {"tap " + what, [className, text, what](Walker& w) {
                return w.TapWhenShown(what, [&] { return w.OfClassWithText(className, text); });
            }};
}

Step TapImage(const std::string& name) {
    return {"tap the image " + name, [name](Walker& w) {
                return w.TapWhenShown("the image " + name, [&]() -> ui::View* {
                    for (ui::View* v : w.OfClass("ImageView")) {
                        std::string file = v->accessibilityText();
                        file = file.substr(file.find_last_of('/') + 1);
                        if (file == name || file == name + ".png" || file == name + "_b.png")
                            return v;
                    }
                    return nullptr;
                });
            }};
}

Step TapInside(const std::string& outerClass, const std::string& text,
               const std::string& innerClass) {
    const std::string what = innerClass + " in " + outerClass + " \"" + text + "\"";
    return {"tap " + what, [=](Walker& w) {
                return w.TapWhenShown(what, [&]() -> ui::View* {
                    ui::View* outer = w.OfClassWithText(outerClass, text);
                    if (!outer) return nullptr;
                    for (ui::View* v : w.OfClass(innerClass))
                        if (v->isDescendantOfView(outer)) return v;
                    return nullptr;
                });
            }};
}

Step Expect(const std::string& className, const std::string& text) {
    const std::string what = className + (text.empty() ? "" : " \"" + text + "\"");
    return {"see " + what, [className, text, what](Walker& w) {
                return w.WaitFor(what, [&] { return w.OfClassWithText(className, text); });
            }};
}

Step ExpectText(const std::string& text) {
    return {"see " + text, [text](Walker& w) {
                return w.WaitFor("\"" + text + "\"",
                                 [&] { return w.hand().FindVisibleText(text) != nullptr; });
            }};
}

Step Gone(const std::string& text) {
    return Do("until " + text + " goes", [text](Walker& w) {
        return w.WaitFor("\"" + text + "\" gone",
                         [&] { return w.hand().FindVisibleText(text) == nullptr; });
    });
}

Step Keys(const std::string& keys) {
    return {"keys " + keys, [keys](Walker& w) {
                for (char key : keys) {
                    const std::string text(1, key);
                    if (!w.TapWhenShown("the key " + text, [&]() -> ui::View* {
                            for (ui::View* board : w.OfClass("ZavKeyBoardView"))
                                for (ui::View* key : w.OfClass("Button"))
                                    if (key->isDescendantOfView(board) &&
                                        key->accessibilityText() == text)
                                        return key;
                            return nullptr;
                        }))
                        return false;
                }
                return true;
            }};
}

Step TypeKeys(const std::string& text) {
    return {"type " + text, [text](Walker& w) {
                w.hand().TypeText(text);
                return true;
            }};
}

Step Back() {
    return {"back", [](Walker& w) {
                ui::View* back = nullptr;
                if (!w.WaitFor("a back button", [&] { return (back = w.BackButton()) != nullptr; }))
                    return false;
                const ui::View* tapped = back;
                if (!w.hand().Tap(*back)) return w.Fail("the back button cannot be tapped");
                // The screen went once its back button no longer shows.
                return w.WaitFor("the screen behind", [&] {
                    for (ui::View* v : w.hand().VisibleViews())
                        if (v == tapped) return false;
                    return true;
                });
            }};
}

Step Stop(const std::string& name) {
    return {"stop " + name, [name](Walker& w) { return w.Stop(name); }};
}

Step WebExpect(const std::string& text) {
    return {"page shows " + text, [text](Walker& w) {
                std::string answer;
                const std::string script = "(document.body && document.body.innerText.indexOf(" +
                                           ScriptText(text) + ") >= 0) ? 'yes' : 'no'";
                const int64_t until = clib::ClockMonotonicMillis() + kWebBoundMillis;
                while (true) {
#ifdef CLIENT_WEB_ENGINE
                    // A screen may show several pages (the stock page's tab
                    // groups): any of them showing the text will do.
                    for (ui::View* page : w.OfClass("WebView"))
                        if (w.Script(script, &answer, kOpenBoundMillis,
                                     static_cast<ui::WebView*>(page)) &&
                            answer == "yes")
                            return true;
#endif
                    if (clib::ClockMonotonicMillis() >= until)
                        return w.Fail("the page did not show \"" + text + "\"");
                    w.hand().Pass(200);
                }
            }};
}

Step WebFits(const std::string& text) {
    return {"page fits its view: " + text, [text](Walker& w) {
                // The page's height to the fraction, against the view's; a
                // vertical scroll bar also takes width from the page.
                const std::string script =
                    "(function(){if(!document.body||document.body.innerText.indexOf(" +
                    ScriptText(text) +
                    ")<0)return 'other';var r=document.documentElement;"
                    "return (r.getBoundingClientRect().height<=window.innerHeight&&"
                    "r.clientWidth===window.innerWidth)?'yes':r.getBoundingClientRect().height+"
                    "' in '+window.innerHeight+', width '+r.clientWidth+' of '+window.innerWidth;"
                    "})()";
                std::string answer;
                const int64_t until = clib::ClockMonotonicMillis() + kOpenBoundMillis;
                while (true) {
#ifdef CLIENT_WEB_ENGINE
                    for (ui::View* page : w.OfClass("WebView")) {
                        std::string one;
                        if (!w.Script(script, &one, kOpenBoundMillis,
                                      static_cast<ui::WebView*>(page)) ||
                            one == "other")
                            continue;
                        if (one == "yes") return true;
                        answer = one;
                    }
#endif
                    if (clib::ClockMonotonicMillis() >= until)
                        return w.Fail("the page showing \"" + text +
                                      "\" does not fit its view: " + answer);
                    w.hand().Pass(200);
                }
            }};
}

Step WebTap(const std::string& selector, const std::string& text) {
    return {"page tap " + selector + (text.empty() ? "" : " \"" + text + "\""),
            [selector, text](Walker& w) {
                // The element's middle in the page's own pixels, scrolled
                // into view first; the view's points take the page's width.
                const std::string script =
                    "(function(){var all=document.querySelectorAll(" + ScriptText(selector) +
                    ");for(var i=0;i<all.length;i++){var e=all[i];if(" + ScriptText(text) +
                    "&&e.innerText.indexOf(" + ScriptText(text) +
                    ")<0)continue;if(!e.offsetParent&&e.tagName!='BODY')continue;"
                    "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                    "return (r.left+r.width/2)+','+(r.top+r.height/2)+','+window.innerWidth;}"
                    "return '';})()";
                std::string answer;
                ui::WebView* page = nullptr;
                const int64_t until = clib::ClockMonotonicMillis() + kWebBoundMillis;
                while (true) {
#ifdef CLIENT_WEB_ENGINE
                    // The shown page that has the element, the front-most first.
                    const std::vector<ui::View*> pages = w.OfClass("WebView");
                    for (auto it = pages.rbegin(); it != pages.rend() && !page; ++it)
                        if (w.Script(script, &answer, kOpenBoundMillis,
                                     static_cast<ui::WebView*>(*it)) &&
                            !answer.empty())
                            page = static_cast<ui::WebView*>(*it);
#endif
                    if (page) break;
                    if (clib::ClockMonotonicMillis() >= until)
                        return w.Fail("the page has no " + selector +
                                      (text.empty() ? "" : " holding \"" + text + "\""));
                    w.hand().Pass(200);
                }
                double x = 0, y = 0, width = 0;
                if (std::sscanf(answer.c_str(), "%lf,%lf,%lf", &x, &y, &width) != 3 || width <= 0)
                    return w.Fail("the page answered \"" + answer + "\"");
                const double scale = page->bounds().width() / width;
                if (!w.hand().TapAt(*page, {x * scale, y * scale}))
                    return w.Fail(selector + " lies off the screen or under another view");
                return true;
            }};
}

Step Answering(const std::string& answer, Step ask) {
    return {ask.what + ", answering " + answer, [answer, ask](Walker& w) {
                auto answered = std::make_shared<bool>(false);
                ui::Hand& hand = w.hand();
                // Runs inside the question's wait: a touch down and up, no
                // time passed meanwhile (that wait turns the loops).
                auto timer = platform::RunLoop::Main().ScheduleTimer(
                    100, true, [answered, answer, &hand](platform::Timer&) {
                        if (*answered) return;
                        ui::View* button = hand.FindVisibleText(answer);
                        if (!button) return;
                        const ui::Point p =
                            button->convertRectToView(button->bounds(), nullptr).Center();
                        hand.host().TouchDown(1, p);
                        hand.host().TouchUp(1, p);
                        *answered = true;
                    });
                // A tap on a page that rebuilt its list under the finger
                // reaches nothing: while no question came, the tap is made
                // again, twice at most.
                bool ok = ask.run(w);
                for (int again = 0; ok && again < 2; ++again) {
                    if (hand.WaitUntil([&] { return *answered; }, kRetapMillis)) break;
                    ok = ask.run(w);
                }
                // The question often comes from a web page's script: the
                // web engine's bound.
                ok = ok && w.WaitFor(
                               "the question answered with " + answer, [&] { return *answered; },
                               kWebBoundMillis);
                timer->Invalidate();
                return ok;
            }};
}

Step Do(const std::string& what, std::function<bool(Walker&)> run) {
    return {what, std::move(run)};
}

}  // namespace tour

struct Tour::Impl {
    Impl(ui::RootHost& host, shell::ClientFrame& screens,
         std::function<void(const std::string&)> shot, ui::Hand::PassTime pass)
        : walker(host, screens, std::move(shot), std::move(pass)) {}
    tour::Walker walker;
    std::function<const char*()> stopped;
};

Tour::Tour(ui::RootHost& host, shell::ClientFrame& screens,
           std::function<void(const std::string& name)> shot, ui::Hand::PassTime pass)
    : m_impl(std::make_unique<Impl>(host, screens, std::move(shot), std::move(pass))) {}

Tour::~Tour() = default;

void Tour::setPendingRequests(std::function<size_t()> pending) {
    m_impl->walker.setPending(std::move(pending));
}

void Tour::setSkin(const std::string& skin) { m_impl->walker.setSkin(skin); }

void Tour::setStopped(std::function<const char*()> stopped) {
    m_impl->stopped = std::move(stopped);
    // Its waits end at once too: no more time passes.
    m_impl->walker.hand().setGiveUp(
        [impl = m_impl.get()] { return impl->stopped && impl->stopped() != nullptr; });
}

std::vector<std::string> Tour::Roads() {
    std::vector<std::string> names;
    for (const tour::Road& road : tour::Roads()) names.push_back(road.name);
    return names;
}

std::vector<std::string> Tour::RoadsFor(const std::function<bool(const std::string&)>& wanted,
                                        const std::string& skin, bool firstSkin) {
    std::set<std::string> walked;
    for (auto road = tour::Roads().rbegin(); road != tour::Roads().rend(); ++road) {
        bool walks = walked.count(road->name) > 0;
        for (const std::string& picture : road->pictures) {
            std::string name = picture;
            if (const size_t at = name.find("{skin}"); at != std::string::npos)
                name.replace(at, 6, skin);
            else if (!firstSkin)
                continue;
            walks = walks || wanted(name);
        }
        if (!walks) continue;
        walked.insert(road->name);
        walked.insert(road->needs.begin(), road->needs.end());
    }
    std::vector<std::string> names;
    for (const tour::Road& road : tour::Roads())
        if (walked.count(road.name)) names.push_back(road.name);
    return names;
}

bool Tour::Run(const std::vector<std::string>& roads) {
    tour::Walker& w = m_impl->walker;
    for (const std::string& name : roads) {
        bool known = false;
        for (const tour::Road& road : tour::Roads()) known = known || road.name == name;
        if (!known) {
            m_failure = "tour: no road \"" + name + "\"";
            return false;
        }
    }
    w.Begin(&m_reached);
    bool ok = true;
    for (const tour::Road& road : tour::Roads()) {
        if (!roads.empty() && std::find(roads.begin(), roads.end(), road.name) == roads.end())
            continue;
        for (const tour::Step& step : road.steps) {
            w.At(road.name, step.what);
            auto stopped = [this] { return m_impl->stopped ? m_impl->stopped() : nullptr; };
            // A step that ends early because time no longer passes fails
            // for the signal, not for what it waited for.
            const bool ran = !stopped() && step.run(w);
            if (const char* signal = stopped()) {
                ok = w.Fail(std::string("stopped by ") + signal);
                break;
            }
            if (!ran) {
                ok = false;
                break;
            }
        }
        if (!ok) break;
    }
    m_failure = w.failure();
    w.End();
    return ok;
}

}  // namespace client
