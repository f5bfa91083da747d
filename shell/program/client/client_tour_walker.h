// What the tour does at each step of a road: a user's hand on the client's
// window (the frame and what is open over it), a watch on the diagnostic
// log for routes that led nowhere, and the stops it pictures. A road is a
// named list of steps; the steps are small: tap a text, a tab, a segment,
// a view of a class, a key, an element of a web page; wait for something
// to show; go back; stop (and picture) here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client_frame.h"
#include "ui/root_host.h"
#include "ui/user_hand.h"

namespace platform {
class LogCapture;
}
namespace ui {
class WebView;
}

namespace client::tour {

// How long a step waits for what a tap opens, and for a web page to load
// and show (the engine starts with the first page). The bounds only catch
// a screen that never comes: long enough for a loaded two-core machine
// under the sanitizers; a tour that reaches its screens never waits them
// out.
constexpr int64_t kOpenBoundMillis = 30000;
constexpr int64_t kWebBoundMillis = 60000;

class Walker {
public:
    using Shot = std::function<void(const std::string& name)>;
    Walker(ui::RootHost& host, shell::ClientFrame& screens, Shot shot, ui::Hand::PassTime pass);
    ~Walker();

    ui::Hand& hand() { return m_hand; }
    shell::MainFrame* frame() const { return m_screens.frame(); }

    // The skin the pictures are named for ("white", "black").
    void setSkin(std::string skin) { m_skin = std::move(skin); }
    const std::string& skin() const { return m_skin; }
    void setPending(std::function<size_t()> pending) { m_pending = std::move(pending); }

    // The log is watched from Begin to End: a route that opened nothing
    // fails the step it came in.
    void Begin(std::vector<std::string>* reached);
    void End();
    // Where the walker is: the road and the step it is doing.
    void At(const std::string& road, const std::string& step);
    // The step inside a step (the failure names the innermost).
    void Doing(const std::string& step) { m_step = step; }

    // False, with failure() naming the road, the step, why, and what
    // showed there (one line; the whole tree goes to the diagnostic log).
    bool Fail(const std::string& why);
    const std::string& failure() const { return m_failure; }

    // A stop: the screen settles (nothing pending for a moment), the log
    // shows no dead end, the screen comes to rest (its layout and drawing
    // passes stop asking for more; else the stop fails naming the views
    // that keep asking), then it is pictured under the name ("{skin}" in
    // it stands for the skin; a name without it is pictured once).
    // A stop not pictured is only reached.
    bool Stop(const std::string& name, bool pictured = true);
    // Lets the screen take in its answers.
    void Settle();
    // Waits until done answers true; else fails naming what.
    bool WaitFor(const std::string& what, const std::function<bool()>& done,
                 int64_t bound = kOpenBoundMillis);
    // Waits until the found view shows, then taps its middle.
    bool TapWhenShown(const std::string& what, const std::function<ui::View*()>& find,
                      int64_t bound = kOpenBoundMillis);

    // The visible views of a class, back to front; the first holding a text.
    std::vector<ui::View*> OfClass(const std::string& className) const;
    ui::View* OfClassWithText(const std::string& className, const std::string& text) const;
    // The back button of the front-most navigation bar (its leftmost
    // button), when one shows.
    ui::View* BackButton() const;
    // The front-most visible web page.
    ui::WebView* WebPage() const;
    // Runs script in the page (by default the front-most one) and waits for
    // its answer.
    bool Script(const std::string& script, std::string* answer, int64_t bound = kOpenBoundMillis,
                ui::WebView* page = nullptr);

    // Names what a user sees now, on one line: the front screen's texts.
    std::string VisibleLine() const;
    // The visible tree, one view a line, for the diagnostic log.
    std::string VisibleTree() const;

private:
    std::string DeadEnd();

    ui::Hand m_hand;
    shell::ClientFrame& m_screens;
    Shot m_shot;
    std::function<size_t()> m_pending;
    std::string m_skin = "white";
    std::string m_road, m_step;
    std::string m_failure;
    std::vector<std::string>* m_reached = nullptr;
    std::set<std::string> m_pictured;
    std::unique_ptr<platform::LogCapture> m_log;
    size_t m_logSeen = 0;
};

// One step of a road: what it does (for a failure's line) and how.
struct Step {
    std::string what;
    std::function<bool(Walker&)> run;
};

// A road: its name, the names its pictures begin with ("{skin}" in them
// for the skin's name; those without are pictured in the first skin only),
// the roads it needs walked before it, and its steps.
struct Road {
    std::string name;
    std::vector<std::string> pictures;
    std::vector<std::string> needs;
    std::vector<Step> steps;
};

// The steps roads are made of.
Step Tab(const std::string& title);      // the tab bar's tab
Step Segment(const std::string& title);  // a segment of a visible bar
Step TapText(const std::string& text);   // the top-most view showing it
Step TapClass(const std::string& className, const std::string& text = {});
// An image by its picture's name, in either skin ("jian" for "jian.png"
// and the black skin's "jian_b.png").
Step TapImage(const std::string& name);
// A view of innerClass inside the first visible outerClass holding text.
Step TapInside(const std::string& outerClass, const std::string& text,
               const std::string& innerClass);
Step Expect(const std::string& className, const std::string& text = {});
Step ExpectText(const std::string& text);
Step Gone(const std::string& text);      // until no view shows it (a pop-up closed)
Step Keys(const std::string& keys);      // keys of the on-screen keyboard
Step TypeKeys(const std::string& text);  // the physical keyboard
Step Back();                             // the bar's back button
Step Stop(const std::string& name);
// Wait until a shown web page's text holds this; tap the element a CSS
// selector finds in a shown page, the front-most first (the first element
// whose text holds `text` when given).
Step WebExpect(const std::string& text);
Step WebTap(const std::string& selector, const std::string& text = {});
// Waits until the page showing the text fits its view, as a page embedded
// at its own height does: nothing left to scroll, so no scroll bar.
Step WebFits(const std::string& text);
// A step whose tap makes the client ask and wait for the answer inside
// the tap (a page's confirm): the answer's button is tapped once it shows,
// from the client's loop while it waits.
Step Answering(const std::string& answer, Step ask);
// Anything else a road needs, named for the failure line.
Step Do(const std::string& what, std::function<bool(Walker&)> run);

// Whether the view, or a view inside it, shows exactly this text.
bool Holds(ui::View& view, const std::string& text);

// The roads, in the order the tour follows them.
const std::vector<Road>& Roads();

}  // namespace client::tour
