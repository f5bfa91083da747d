// A web view: a page in Qt's web engine shown as a view of the tree.
//
// Only local pages (file:, the engine's own qrc: resources, about:blank and
// data: documents) and the client's own configured hosts load. The engine
// Debian ships gets no security updates, so every other address is blocked:
// page navigations, redirects, sub-frames and every resource or request a
// page makes (images, scripts, XHR). The delegate is asked about each
// navigation the policy lets through and may refuse it; without one, the
// main frame keeps to the folder of its owner's local page. A navigation
// the page or a frame in it makes to an address the policy blocks is
// refused and logged; only the owner's own load that cannot go there fails.
// An address of the client's own schemes (the pages' "js-frame:" and
// "zav-frame:" requests) never loads but still reaches the delegate, which
// is how pages ask the client for a screen; a page that asks while it
// loads goes on loading, as if it had not navigated.
//
// Script bridge: the pages of a view with a message handler get
// `clientBridge.postMessage(name, body)`, which returns a promise of the
// handler's answer (a text).
// Native code runs script in the page with evaluateJavaScript.
//
// The page renders off-screen (also with Qt's offscreen platform, no
// display server); the view draws the page's latest picture. A tap is
// handed to the page as a mouse click at that point and makes the view the
// first responder: keys and the input method's text then go to the page
// (to the element the click focused there); a drag scrolls it.
//
// Web views belong to the main thread, and the engine needs Qt's event loop
// running (the window's, or ProcessEventsUntil in tests and tools).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/image.h"
#include "ui/responder.h"
#include "ui/view.h"

namespace ui {

class WebView;

enum class WebNavigationType { kLinkClicked, kFormSubmitted, kBackForward, kReload, kOther };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before each navigation of the main frame or a sub-frame; false
    // keeps the frame where it is. WebView::RequestIsForMainFrame tells
    // which during the call. A view without a delegate lets its main frame
    // go to no local file outside the folder of the local page its owner
    // loaded last (none when that was no local page), and logs each such
    // navigation it refuses.
    virtual bool shouldStartLoadWithRequest(WebView&, const std::string& /*url*/,
                                            WebNavigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    // A load of the owner's that failed or was blocked. A page's request to
    // the client, and a navigation the page or a frame in it makes that is
    // refused (by the delegate or the policy) once the page stands loaded,
    // leave the page as it is and report nothing. Another refused
    // navigation the page makes while it still loads ends that load (the
    // engine stops it): finished when the page had been read whole (its
    // DOMContentLoaded ran), failed when it cut the reading short.
    virtual void didFailLoadWithError(WebView&, const std::string& /*url*/) {}
};

class WebView : public View, public Responder {
public:
    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;
    std::string className() const override { return "WebView"; }
    std::string accessibilityText() const override { return title(); }

    // Not held; must outlive its time here.
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }
    WebViewDelegate* delegate() const { return m_delegate; }

    // Loads an address (http:, https:, file:...); one the policy blocks
    // does not load and the delegate hears of the failure.
    void loadRequest(const std::string& url);
    // Loads a local HTML file.
    void loadFile(const std::string& path);
    // Loads HTML text; addresses in it resolve against baseUrl (a local
    // folder as file:///..., or an allowed host).
    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    void reload();
    void stopLoading();
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    bool isLoading() const { return m_loading; }
    // While the delegate is asked about a navigation: whether it is the main
    // frame's (false for a sub-frame's).
    bool RequestIsForMainFrame() const { return m_askingMainFrame; }
    // The HTTP status of the main frame's last load that ended (as the
    // delegate hears of it): an error status (404, 500...) as the host
    // answered it, 200 for a page of a host that loaded without one, 0 for
    // a load that got no HTTP answer (a local page, a host that could not
    // be reached). An address blocked before it loads changes nothing.
    int httpStatus() const { return m_httpStatus; }
    // The address shown now and the page's title.
    std::string url() const;
    std::string title() const;
    // How far the page is scrolled, in points (CSS pixels), as the engine
    // last reported it: (0, 0) at the page's top-left corner.
    Point pageScrollOffset() const;

    // Runs script in the page; the result (converted to text, "" for
    // undefined or null) reaches the callback on the main thread once the
    // page has run it, never after the view is gone.
    void evaluateJavaScript(const std::string& script,
                            std::function<void(const std::string&)> completion = {});

    // Script to native: clientBridge.postMessage(name, body) in a page calls
    // the handler; what it answers resolves the page's promise. The bridge
    // is in allowed remote pages too, so the handler is told whose page
    // called: "file://" (or the scheme of another local page, "data:",
    // "about:"...) for a local page, "https://name:port" for a remote one.
    // A handler set for local pages only (one that trades, say) never hears
    // a remote page, whose promise then resolves to "".
    using MessageHandler = std::function<std::string(
        const std::string& name, const std::string& body, const std::string& origin)>;
    // Only a view with a handler gives its pages the bridge (pages loaded
    // from then on): the pages of any other view have no clientBridge and
    // no channel to the client.
    enum class BridgeCallers { kLocalAndAllowedPages, kLocalPagesOnly };
    void setMessageHandler(MessageHandler handler,
                           BridgeCallers callers = BridgeCallers::kLocalAndAllowedPages);

    // Grabs the page's picture now; the view then draws it. False when the
    // page has not drawn anything yet.
    bool RefreshSnapshot();
    ImagePtr snapshot() const { return m_snapshot; }

    // Keys and the input method, for the page (see Responder). Escape is
    // the screen's back unless the page takes it for a pop-up of its own:
    // the page hears it first (a menu or picker of the engine that is open,
    // an open modal dialog, or a handler that cancels the key keeps it), and
    // what the page leaves goes on to the screens as a key no field took.
    // While the page waits for the answer to its alert or confirm, Escape
    // is left to that panel at once.
    View& responderView() override { return *this; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool keyDown(const KeyEvent& key) override;
    bool acceptsInputMethod() const override { return true; }
    void setComposingText(const std::string& text, int cursor) override;
    void commitText(const std::string& text) override;
    Rect caretRect() const override;

    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    // The client's own hosts, for every web view; none by default. An entry
    // is an origin ("https://name", "http://name:8080"): its pages load from
    // that scheme and port only (its sockets over wss: or ws: alike), the
    // scheme's own port where none is given. A bare name or name:port means
    // https:. Entries of another form are dropped; AllowedHosts answers
    // the origins kept, as "scheme://name:port".
    static void SetAllowedHosts(std::vector<std::string> hosts);
    static const std::vector<std::string>& AllowedHosts();
    // Whether an address may load (the policy above, without the delegate).
    static bool MayLoad(const std::string& url);
    // The user agent every web view sends; the engine's own until set.
    static std::string UserAgent();
    static void SetUserAgent(const std::string& userAgent);
    // The engine's own log (its processes' notes and errors on standard
    // error): quiet, fatal errors only, unless turned on before the first
    // web view.
    static void SetEngineLogging(bool on);

    // A page's alert() and confirm(), for every web view: the handler shows
    // the message and returns once the user has answered (for a confirm,
    // true for yes); the page's script waits meanwhile. Without a handler
    // an alert shows nothing and a confirm answers false.
    using ScriptDialogHandler =
        std::function<bool(WebView&, bool confirm, const std::string& message)>;
    static void SetScriptDialogHandler(ScriptDialogHandler handler);

    // Lets go of the engine's shared profile once no web view lives, before
    // the program ends: the engine wants every page and profile gone while
    // the application still runs, not torn down behind its back at exit.
    // False (nothing released) while a web view lives. A later web view
    // makes a new profile.
    static bool ReleaseEngine();

    // Runs Qt's events until the condition holds or the bound (ms) passes;
    // answers the condition. For tests and tools without a window.
    static bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMillis);

    // For the engine's side (qt_web_view.cpp).
    struct Engine;
    Engine& engine() { return *m_engine; }
    void OnLoadStarted(const std::string& url);
    void OnLoadFinished(bool ok, int httpStatus, const std::string& endedUrl);
    bool AskDelegate(const std::string& url, WebNavigationType type, bool mainFrame);
    void OnBlocked(const std::string& url);
    // A request of the page shown to the client, taken before it became a
    // navigation: the delegate is asked as for the top-level frame's.
    void OnPageCall(const std::string& url, WebNavigationType type);
    // The last load ended well and no other runs.
    bool PageStands() const { return m_pageLoaded && !m_loading; }
    // A navigation of the main frame that did not happen (refused by the
    // delegate or the policy, or a request to the client); byPage when the
    // page shown made it (a script, a link, a form).
    void OnRefused(const std::string& url, bool byPage);
    std::string OnScriptMessage(const std::string& name, const std::string& body);
    bool OnScriptDialog(bool confirm, const std::string& message);
    // What Escape reaches: the page's pop-up, or the screens behind.
    void OfferEscape(const KeyEvent& key);
    // Sends a key to the page as the engine's own key events.
    void SendKeyToPage(const KeyEvent& key);

private:
    void SizeEngine();
    void ScheduleSnapshots();
    // The end of the page's load the engine stopped for a request of the
    // page itself: told as the page was read.
    void EndLoadStoppedByThePage();
    // Tells the delegate how the page's load ended.
    void TellLoadEnd(bool ok, int httpStatus);

    std::unique_ptr<Engine> m_engine;
    WebViewDelegate* m_delegate = nullptr;
    MessageHandler m_handler;
    BridgeCallers m_handlerCallers = BridgeCallers::kLocalAndAllowedPages;
    ImagePtr m_snapshot;
    bool m_loading = false;
    bool m_askingMainFrame = true;
    bool m_pageLoaded = false;  // the last load ended well
    // The page's alert or confirm waits for its answer.
    bool m_inScriptDialog = false;
    int m_httpStatus = 0;
    Point m_dragFrom;
    bool m_dragged = false;
};

}  // namespace ui
