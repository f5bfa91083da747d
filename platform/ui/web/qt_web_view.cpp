// The web view over Qt WebEngine: one off-the-record profile for every web
// view with the host policy on every request, a page that checks each
// navigation, QWebChannel for the script bridge, and an off-screen
// QWebEngineView whose picture the view draws.
#include <unistd.h>

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include "log/system_log.h"
#include "ui/draw_context.h"
#include "ui/key_commands.h"
#include "ui/qt_input.h"
#include "ui/qt_painter_context.h"
#include "ui/root_host.h"
#include "ui/web/web_address_policy.h"
#include "ui/web/web_view.h"

namespace ui {

namespace {

// The schemes of the pages' requests to the client ("js-frame:..." and the
// news pages' "zav-frame:..."). The engine hands a navigation to the page's
// check only for schemes it knows, and it must know them before Qt's
// application starts: registered when the program starts.
constexpr const char* kClientSchemes[] = {"js-frame", "zav-frame"};
const bool kClientSchemeRegistered = [] {
    for (const char* name : kClientSchemes) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    return true;
}();

// Such an address is never loaded (the navigation check stops it); an
// image or request that names one fails.
class ClientSchemeRefusal : public QWebEngineUrlSchemeHandler {
public:
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

std::vector<std::string>& AllowedHostList() {
    static std::vector<std::string> hosts;
    return hosts;
}

bool IsLocalScheme(const QString& scheme) { return IsLocalWebScheme(scheme.toStdString()); }

bool IsNetworkScheme(const QString& scheme) { return IsNetworkWebScheme(scheme.toStdString()); }

// An origin as the allow list keeps it (web_address_policy.h), read from the
// address's encoded text.
std::string OriginKey(const QUrl& url) { return WebAddressOrigin(url.toEncoded().toStdString()); }

// The policy on the address as the engine writes it (web_address_policy.h);
// an address Qt cannot read loads nothing.
bool UrlMayLoad(const QUrl& url) {
    return url.isValid() && WebAddressMayLoad(url.toEncoded().toStdString(), AllowedHostList());
}

bool g_engineLogging = false;

// Chromium reads its switches when the engine starts: no sandbox as root
// (it cannot run there), and no background traffic of its own (update
// checks, safe-browsing lists, metrics) since only our hosts may be reached;
// its log holds fatal errors only unless the program asked for it. Its
// locale is the client's simplified Chinese, whatever the desktop's: date
// fields then read year first as every other date of the client does.
void PrepareEngineSwitches() {
    static bool done = false;
    if (done) return;
    done = true;
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    std::string flags;
    if (const char* old = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")) flags = old;
    std::vector<const char*> wanted = {"--disable-background-networking", "--no-pings",
                                       "--disable-component-update",
                                       "--disable-domain-reliability"};
    if (flags.find("--lang=") == std::string::npos) wanted.push_back("--lang=zh-CN");
    if (!g_engineLogging && flags.find("--log-level") == std::string::npos)
        wanted.push_back("--log-level=3");
    for (const char* flag : wanted) {
        if (flags.find(flag) == std::string::npos)
            flags += std::string(flags.empty() ? "" : " ") + flag;
    }
    if (geteuid() == 0 && flags.find("--no-sandbox") == std::string::npos) flags += " --no-sandbox";
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

// The folder of a local page, as a canonical path ending in '/': the page
// is the file itself, or the folder a page made from text names as its base.
// Empty when the address is not a local file.
QString LocalFolderOf(const QUrl& page) {
    if (!page.isLocalFile()) return {};
    const QString path = page.toLocalFile();
    const QFileInfo info(path);
    QString folder = path.endsWith('/') ? QFileInfo(path).canonicalFilePath()
                                        : info.absoluteDir().canonicalPath();
    if (folder.isEmpty()) return {};
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

// Whether a file a page asks for lies in the page's folder or below it,
// after "..", symbolic links and the like are resolved.
bool FileInFolder(const QUrl& file, const QString& folder) {
    if (folder.isEmpty() || !file.isLocalFile()) return false;
    QString path = QFileInfo(file.toLocalFile()).canonicalFilePath();
    if (path.isEmpty()) {
        // A file that does not exist reads as nothing; its folder must still
        // be the page's.
        path = QDir::cleanPath(file.toLocalFile());
    }
    return path.startsWith(folder);
}

// Blocks every request (frames, resources, XHR, redirects) to an address
// outside the policy, and every file a page asks for outside its own folder
// (a page is not given the machine's files).
class HostInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl& url = info.requestUrl();
        if (!UrlMayLoad(url)) {
            info.block(true);
            return;
        }
        if (url.isLocalFile() &&
            info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
            !FileInFolder(url, LocalFolderOf(info.firstPartyUrl())))
            info.block(true);
    }
};

QString BridgeScriptSource() {
    QString source;
    QFile channel(":/qtwebchannel/qwebchannel.js");
    if (channel.open(QIODevice::ReadOnly)) source = QString::fromUtf8(channel.readAll());
    source += R"JS(
;(function () {
    if (window.clientBridge || typeof qt === 'undefined' || !qt.webChannelTransport) return;
    var ready = new Promise(function (resolve) {
        new QWebChannel(qt.webChannelTransport, function (channel) {
            resolve(channel.objects.clientBridgeNative);
        });
    });
    window.clientBridge = {
        postMessage: function (name, body) {
            return ready.then(function (native) {
                return new Promise(function (resolve) {
                    native.postMessage(String(name), body === undefined ? '' : String(body), resolve);
                });
            });
        }
    };
})();
)JS";
    return source;
}

// The shared profile once made, and how many web views (each with a page
// of that profile) live: the profile may go only after the last page.
QWebEngineProfile* g_profile = nullptr;
int g_liveViews = 0;
// The user agent the client set; a profile made anew gets it too.
std::string& ConfiguredUserAgent() {
    static std::string agent;
    return agent;
}

// One profile for every web view: kept in memory only (no cookies or cache
// on disk), the host policy on every request.
QWebEngineProfile* MakeSharedProfile() {
    (void)kClientSchemeRegistered;
    PrepareEngineSwitches();
    EnsureQtApplication(true);
    auto* p = new QWebEngineProfile(qApp);
    // The profile uses its interceptor and scheme handler without owning
    // them: as its children they go with it.
    auto* interceptor = new HostInterceptor;
    interceptor->setParent(p);
    p->setUrlRequestInterceptor(interceptor);
    auto* refusal = new ClientSchemeRefusal;
    refusal->setParent(p);
    for (const char* name : kClientSchemes) p->installUrlSchemeHandler(name, refusal);
    p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    if (!ConfiguredUserAgent().empty())
        p->setHttpUserAgent(QString::fromStdString(ConfiguredUserAgent()));
    return p;
}

QWebEngineProfile& SharedProfile() {
    if (g_profile == nullptr) g_profile = MakeSharedProfile();
    return *g_profile;
}

// The HTTP status of a finished load of the main frame. The engine reports
// the answer's status in its own domain (an error status as a failed load);
// it reports 200 for a local file too, which got no HTTP answer: 0 for any
// page not loaded over HTTP, and for a host that could not be reached.
int HttpStatusOf(const QWebEngineLoadingInfo& info) {
    const QString scheme = info.url().scheme().toLower();
    if (scheme != "http" && scheme != "https") return 0;
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) return info.errorCode();
    return info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ? 200 : 0;
}

WebNavigationType ToNavigationType(QWebEnginePage::NavigationType type) {
    switch (type) {
        case QWebEnginePage::NavigationTypeLinkClicked:
            return WebNavigationType::kLinkClicked;
        case QWebEnginePage::NavigationTypeFormSubmitted:
            return WebNavigationType::kFormSubmitted;
        case QWebEnginePage::NavigationTypeBackForward:
            return WebNavigationType::kBackForward;
        case QWebEnginePage::NavigationTypeReload:
            return WebNavigationType::kReload;
        default:
            return WebNavigationType::kOther;
    }
}

// A page asks the client for something by navigating its top-level frame
// to an address of the client's schemes. Left to the engine, such a
// navigation aborts the page's document first (its reading stops where the
// script stood, and its load ends cut short) before the view refuses it.
// This script, in a world of the client's own that the page's scripts cannot
// reach, takes each such navigation of the top-level frame before it starts
// (the engine's navigate event), cancels it and hands the address to the
// client as a console line marked with the page's own token, which no
// script of the page knows. The page goes on as if it had never navigated.
// A navigation the event cannot cancel, and those of sub-frames, still
// reach the view's check (acceptNavigationRequest).
QString ClientCallScriptSource(const QString& mark) {
    QString schemes;
    for (const char* name : kClientSchemes)
        schemes += QString(schemes.isEmpty() ? "" : "|") + QString(name).replace("-", "\\-");
    return QString(R"JS((function (mark, client) {
    if (typeof navigation === 'undefined') return;
    navigation.addEventListener('navigate', function (event) {
        var url = event.destination.url;
        if (!event.cancelable || !client.test(url)) return;
        event.preventDefault();
        var kind = event.formData ? 'F' : event.userInitiated ? 'L' : 'O';
        console.log(mark + kind + url);
    });
})('%1', /^(%2):/i);)JS")
        .arg(mark, schemes);
}

class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(QWebEngineProfile& profile, WebView& owner)
        : QWebEnginePage(&profile),
          m_owner(owner),
          m_callMark(QUuid::createUuid().toString(QUuid::Id128) + ":") {
        QWebEngineScript calls;
        calls.setName("clientCalls");
        calls.setSourceCode(ClientCallScriptSource(m_callMark));
        calls.setInjectionPoint(QWebEngineScript::DocumentCreation);
        calls.setWorldId(QWebEngineScript::ApplicationWorld);
        calls.setRunsOnSubFrames(false);
        scripts().insert(calls);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        const std::string text = url.toEncoded().toStdString();
        const QString scheme = url.scheme().toLower();
        // A script's, a link's or a form's navigation comes from the page
        // shown, and so does a refresh of a page that stands loaded; the
        // owner's loads, reloads and history moves and a load's redirects
        // do not.
        const bool byPage = type == NavigationTypeLinkClicked ||
                            type == NavigationTypeFormSubmitted || type == NavigationTypeOther ||
                            (type == NavigationTypeRedirect && m_owner.PageStands());
        if (!IsLocalScheme(scheme) && !IsNetworkScheme(scheme)) {
            // A request to the client ("js-frame:..."): it never loads.
            m_owner.AskDelegate(text, ToNavigationType(type), isMainFrame);
            if (isMainFrame) m_owner.OnRefused(text, true);
            return false;
        }
        if (!UrlMayLoad(url)) {
            // Where the owner's load (or its redirect) cannot go, that load
            // fails; a move of the page or a frame in it is only refused.
            if (isMainFrame && !byPage)
                m_owner.OnBlocked(text);
            else
                platform::SystemLogf(
                    "web page refused: %s is not an address the client's pages "
                    "may load",
                    text.c_str());
            if (isMainFrame) m_owner.OnRefused(text, byPage);
            return false;
        }
        const bool load = m_owner.AskDelegate(text, ToNavigationType(type), isMainFrame);
        if (!load && isMainFrame) m_owner.OnRefused(text, byPage);
        return load;
    }
    // Pages may not open windows of their own.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    // Alerts and confirmations go to the client's own panels.
    void javaScriptAlert(const QUrl&, const QString& message) override {
        m_owner.OnScriptDialog(false, message.toStdString());
    }
    bool javaScriptConfirm(const QUrl&, const QString& message) override {
        return m_owner.OnScriptDialog(true, message.toStdString());
    }
    // The page's calls to the client arrive marked with the page's token;
    // everything else the page writes goes to the log as the engine's.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override {
        if (message.startsWith(m_callMark) && message.size() > m_callMark.size()) {
            const QChar kind = message.at(m_callMark.size());
            const WebNavigationType type = kind == 'L'   ? WebNavigationType::kLinkClicked
                                           : kind == 'F' ? WebNavigationType::kFormSubmitted
                                                         : WebNavigationType::kOther;
            m_owner.OnPageCall(message.mid(m_callMark.size() + 1).toStdString(), type);
            return;
        }
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }

private:
    WebView& m_owner;
    const QString m_callMark;
};

}  // namespace

// The object pages reach through the channel.
class ScriptBridge : public QObject {
    Q_OBJECT
public:
    explicit ScriptBridge(WebView& owner) : m_owner(owner) {}
    Q_INVOKABLE QString postMessage(const QString& name, const QString& body) {
        return QString::fromStdString(
            m_owner.OnScriptMessage(name.toStdString(), body.toStdString()));
    }

private:
    WebView& m_owner;
};

namespace {
constexpr int kOffScreen = -30000;
// Pictures are taken at most once a frame.
constexpr int kFrameMillis = 16;
// The longest side, in device pixels, the engine renders a page at. The
// engine's compositor gives no picture (and the page no answer) for a far
// larger surface, as a full screen at 3 on a display scaled by 3 makes
// (about 3,400 x 6,000); a page that large is rendered at fewer pixels a
// point and its picture drawn to the view's size.
constexpr double kLargestPageSide = 4096;
// The engine ignores a zoom factor above 5 (the page would lay out at the
// widget's size in CSS pixels): the widget is given no more pixels a point.
constexpr double kLargestZoom = 5;

// Watches the engine's widget and the widgets it makes for the page (the
// compositor's output lands there) and calls back each time one of them
// repaints, which is when the page's picture changed.
class RepaintWatcher : public QObject {
public:
    explicit RepaintWatcher(std::function<void()> repainted) : m_repainted(std::move(repainted)) {}
    void Watch(QObject* object) {
        object->installEventFilter(this);
        for (QObject* child : object->children()) Watch(child);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ChildAdded:
                Watch(static_cast<QChildEvent*>(event)->child());
                break;
            case QEvent::Paint:
            case QEvent::UpdateRequest:
                if (watched->isWidgetType()) m_repainted();
                break;
            default:
                break;
        }
        return false;
    }

private:
    std::function<void()> m_repainted;
};
}  // namespace

struct WebView::Engine {
    std::unique_ptr<QWebEngineView> widget;
    GuardedPage* page = nullptr;  // owned by the widget
    std::unique_ptr<QWebChannel> channel;
    std::unique_ptr<ScriptBridge> bridge;
    // Context of the queued snapshots: they end with the engine.
    std::unique_ptr<QObject> timers;
    // One picture a frame after the engine repaints; none while one is taken
    // (taking it paints the widget too).
    std::unique_ptr<QTimer> frame;
    std::unique_ptr<RepaintWatcher> watcher;
    bool grabbing = false;
    // Held while the view lives: script completions run only while it does.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    // The widget's own pixels (Qt's logical ones) a point: input and the
    // caret are mapped with it.
    double scale = 2;
    // The page's picture's device pixels a point.
    double pixelsPerPoint = 2;
    // The folder of the local page the owner loaded last (canonical, ending
    // in '/'; empty when it loaded none): without a delegate the main frame
    // goes to no other local file.
    QString pageFolder;
    // The bridge's script and channel are in the view's pages (once it has
    // a message handler).
    bool bridgeIn = false;
    // Main-frame navigations the view refused whose end the engine has not
    // reported yet, and whether the page shown made them.
    std::vector<std::pair<std::string, bool>> refused;
    // Counts the loads the engine started: a look at a page that answers
    // after the next load began is not that load's.
    uint64_t loads = 0;
};

WebView::WebView() : WebView(Rect{}) {}

WebView::WebView(const Rect& frame) : View(frame), m_engine(std::make_unique<Engine>()) {
    QWebEngineProfile& profile = SharedProfile();
    ++g_liveViews;
    Engine& e = *m_engine;
    e.widget = std::make_unique<QWebEngineView>();
    e.page = new GuardedPage(profile, *this);
    e.widget->setPage(e.page);
    e.page->setParent(e.widget.get());
    e.page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    e.page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // This engine drops every file: resource of a local page when file access
    // is off (its own pictures, styles and scripts too), so it stays on and
    // the profile's interceptor keeps each page to the files of its folder.
    e.page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    e.page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    e.channel = std::make_unique<QWebChannel>();
    e.bridge = std::make_unique<ScriptBridge>(*this);
    e.channel->registerObject("clientBridgeNative", e.bridge.get());
    e.timers = std::make_unique<QObject>();
    e.frame = std::make_unique<QTimer>();
    e.frame->setSingleShot(true);
    e.frame->setInterval(kFrameMillis);
    QObject::connect(e.frame.get(), &QTimer::timeout, e.timers.get(),
                     [this] { RefreshSnapshot(); });
    e.watcher = std::make_unique<RepaintWatcher>([this] { ScheduleSnapshots(); });
    // A load's start and end come with its address; the end with what the
    // engine knows of it, the HTTP status of the main frame's answer among
    // it.
    QObject::connect(e.page, &QWebEnginePage::loadingChanged, e.timers.get(),
                     [this](const QWebEngineLoadingInfo& info) {
                         const std::string url = info.url().toEncoded().toStdString();
                         if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                             OnLoadStarted(url);
                         else
                             OnLoadFinished(
                                 info.status() == QWebEngineLoadingInfo::LoadSucceededStatus,
                                 HttpStatusOf(info), url);
                     });
    QObject::connect(e.page, &QWebEnginePage::titleChanged, e.timers.get(),
                     [this] { ScheduleSnapshots(); });
    // Rendered in a window of its own far off the screen, never focused nor
    // activated: the view tree shows its picture. (Hidden from the screen by
    // Qt's own switch instead, it stops the client's window from reaching
    // the X server.)
    e.widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    e.widget->setAttribute(Qt::WA_ShowWithoutActivating);
    e.widget->move(kOffScreen, kOffScreen);
    SizeEngine();
    e.widget->show();
    e.watcher->Watch(e.widget.get());
}

WebView::~WebView() {
    ReleaseFocus();
    Engine& e = *m_engine;
    e.alive.reset();
    e.frame.reset();
    e.timers.reset();
    e.page->setWebChannel(nullptr);
    e.widget.reset();
    e.channel.reset();
    e.bridge.reset();
    --g_liveViews;
}

bool WebView::ReleaseEngine() {
    if (g_profile == nullptr) return true;
    if (g_liveViews > 0) return false;
    delete g_profile;
    g_profile = nullptr;
    // The engine lets go of the profile's pages and browser context through
    // deferred deletions: run them now, while the application still lives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

void WebView::SizeEngine() {
    Engine& e = *m_engine;
    RootHost* h = nullptr;
    for (View* v = this; v != nullptr && h == nullptr; v = v->superview()) h = v->host();
    // The view is shown at the host's scale times the ratio of the screen
    // the window is on; the engine's widget counts Qt's logical pixels, each
    // the screen's ratio of device pixels.
    const double ratio = std::max(1.0, e.widget->devicePixelRatioF());
    double pixels = (h ? h->scale() : Image::ScreenScale()) * ratio;
    const double side = std::max(bounds().width(), bounds().height());
    if (side * pixels > kLargestPageSide) pixels = kLargestPageSide / side;
    pixels = std::min(pixels, kLargestZoom * ratio);
    e.pixelsPerPoint = pixels;
    e.scale = pixels / ratio;
    // A CSS pixel is a point, as on the phone.
    const QSize size(std::max(1, int(std::lround(bounds().width() * e.scale))),
                     std::max(1, int(std::lround(bounds().height() * e.scale))));
    if (e.widget->size() != size) e.widget->resize(size);
    if (e.page->zoomFactor() != e.scale) e.page->setZoomFactor(e.scale);
}

void WebView::layoutSubviews() {
    SizeEngine();
    ScheduleSnapshots();
}

void WebView::loadRequest(const std::string& url) {
    const QUrl u = QUrl::fromUserInput(QString::fromStdString(url));
    if (!UrlMayLoad(u)) {
        OnBlocked(url);
        return;
    }
    m_engine->pageFolder = LocalFolderOf(u);
    m_engine->page->load(u);
}

void WebView::loadFile(const std::string& path) {
    const QUrl u = QUrl::fromLocalFile(QString::fromStdString(path));
    m_engine->pageFolder = LocalFolderOf(u);
    m_engine->page->load(u);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    const QUrl base(QString::fromStdString(baseUrl));
    if (!baseUrl.empty() && !UrlMayLoad(base)) {
        OnBlocked(baseUrl);
        return;
    }
    m_engine->pageFolder = LocalFolderOf(base);
    m_engine->page->setHtml(QString::fromStdString(html), base);
}

void WebView::setMessageHandler(MessageHandler handler, BridgeCallers callers) {
    m_handler = std::move(handler);
    m_handlerCallers = callers;
    Engine& e = *m_engine;
    if (!m_handler || e.bridgeIn) return;
    // Pages get the bridge only from a view that answers it: its script in
    // each main frame from the next document on, and the channel it talks
    // over.
    e.bridgeIn = true;
    QWebEngineScript bridge;
    bridge.setName("clientBridge");
    bridge.setSourceCode(BridgeScriptSource());
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::MainWorld);
    bridge.setRunsOnSubFrames(false);
    e.page->scripts().insert(bridge);
    e.page->setWebChannel(e.channel.get(), QWebEngineScript::MainWorld);
}

void WebView::reload() { m_engine->page->triggerAction(QWebEnginePage::Reload); }
void WebView::stopLoading() { m_engine->page->triggerAction(QWebEnginePage::Stop); }
bool WebView::canGoBack() const {
    return m_engine->page->action(QWebEnginePage::Back)->isEnabled();
}
bool WebView::canGoForward() const {
    return m_engine->page->action(QWebEnginePage::Forward)->isEnabled();
}
void WebView::goBack() { m_engine->page->triggerAction(QWebEnginePage::Back); }
void WebView::goForward() { m_engine->page->triggerAction(QWebEnginePage::Forward); }
std::string WebView::url() const { return m_engine->page->url().toEncoded().toStdString(); }
std::string WebView::title() const { return m_engine->page->title().toStdString(); }

Point WebView::pageScrollOffset() const {
    // The engine reports the position in its widget's pixels: the page's
    // CSS pixels times the zoom factor.
    const QPointF at = m_engine->page->scrollPosition();
    const double zoom = m_engine->page->zoomFactor();
    return zoom > 0 ? Point{at.x() / zoom, at.y() / zoom} : Point{at.x(), at.y()};
}

void WebView::evaluateJavaScript(const std::string& script,
                                 std::function<void(const std::string&)> completion) {
    // The engine answers pending scripts (with nothing) while the page goes
    // away; by then the caller's completion may point at what is gone too.
    std::weak_ptr<int> alive = m_engine->alive;
    m_engine->page->runJavaScript(
        QString::fromStdString(script), QWebEngineScript::MainWorld,
        [alive, completion = std::move(completion)](const QVariant& result) {
            if (!completion || alive.expired()) return;
            completion(result.isNull() ? std::string() : result.toString().toStdString());
        });
    ScheduleSnapshots();
}

void WebView::OnRefused(const std::string& url, bool byPage) {
    // The engine reports a start (when nothing loads) and a stop for the
    // navigation it was told not to make: neither is a load of a page.
    std::vector<std::pair<std::string, bool>>& refused = m_engine->refused;
    if (refused.size() >= 16) refused.erase(refused.begin());
    refused.emplace_back(url, byPage);
}

namespace {
// Takes the refusal of that address out of the list; nothing when the view
// refused no navigation to it.
std::optional<bool> TakeRefusal(std::vector<std::pair<std::string, bool>>& refused,
                                const std::string& url) {
    for (auto it = refused.begin(); it != refused.end(); ++it)
        if (it->first == url) {
            const bool byPage = it->second;
            refused.erase(it);
            return byPage;
        }
    return std::nullopt;
}
}  // namespace

void WebView::OnLoadStarted(const std::string& url) {
    for (const auto& refusal : m_engine->refused)
        if (refusal.first == url) return;
    ++m_engine->loads;
    m_loading = true;
    m_pageLoaded = false;
    if (m_delegate) m_delegate->webViewDidStartLoad(*this);
}

void WebView::OnLoadFinished(bool ok, int httpStatus, const std::string& endedUrl) {
    const bool pageLoading = m_loading;
    m_loading = false;
    // The engine may put a new document at its default zoom while the page
    // keeps reporting the factor set before (a second page of a process was
    // seen drawn at half size on a 2x screen): set it again once loaded.
    m_engine->page->setZoomFactor(m_engine->scale);
    ScheduleSnapshots();
    const std::optional<bool> refusedByPage = TakeRefusal(m_engine->refused, endedUrl);
    if (!ok && refusedByPage) {
        if (*refusedByPage) {
            // A request of the page shown (a call to the client, a move the
            // view refused). While that page was still loading, the engine
            // stopped its load with it: the page stays as far as it was
            // read. Once loaded, the page stands as it was told.
            if (pageLoading) EndLoadStoppedByThePage();
            return;
        }
        // The owner's load refused over a page that stands is no end of
        // that page.
        if (!pageLoading && m_pageLoaded) return;
    }
    TellLoadEnd(ok, httpStatus);
}

void WebView::EndLoadStoppedByThePage() {
    // Read whole when the page's DOMContentLoaded ran, unless that document
    // is one whose load was told before (the load stopped never got its
    // own document in); cut short otherwise. Asked in a world of the
    // client's own, which the page's scripts cannot change.
    static const char kReadWhole[] = R"JS((function () {
  if (window.clientLoadTold) return false;
  var entry = performance.getEntriesByType('navigation')[0];
  var read = entry ? entry.domContentLoadedEventStart : performance.timing.domContentLoadedEventStart;
  return read > 0;
})())JS";
    std::weak_ptr<int> alive = m_engine->alive;
    const uint64_t load = m_engine->loads;
    m_engine->page->runJavaScript(kReadWhole, QWebEngineScript::ApplicationWorld,
                                  [this, alive, load](const QVariant& whole) {
                                      if (alive.expired() || m_engine->loads != load || m_loading)
                                          return;
                                      TellLoadEnd(whole.toBool(), 0);
                                  });
}

void WebView::TellLoadEnd(bool ok, int httpStatus) {
    m_pageLoaded = ok;
    m_httpStatus = httpStatus;
    // The document shown has had its load told.
    m_engine->page->runJavaScript("window.clientLoadTold = true",
                                  QWebEngineScript::ApplicationWorld);
    if (!m_delegate) return;
    if (ok)
        m_delegate->webViewDidFinishLoad(*this);
    else
        m_delegate->didFailLoadWithError(*this, url());
}

void WebView::OnPageCall(const std::string& url, WebNavigationType type) {
    // The address as the engine writes one it navigates to, escapes and all:
    // what the delegate hears of a call does not depend on how it came.
    const std::string text = QUrl(QString::fromStdString(url)).toEncoded().toStdString();
    // The delegate may let the view go while it serves the call, and with it
    // the engine's page that is telling of the call: the view lives on until
    // the engine is done with it.
    if (std::shared_ptr<View> self = weak_from_this().lock())
        QTimer::singleShot(0, qApp, [self] {});
    AskDelegate(text, type, true);
}

bool WebView::AskDelegate(const std::string& url, WebNavigationType type, bool mainFrame) {
    if (m_delegate == nullptr) {
        // No one to decide: the main frame stays with the local pages of the
        // folder its owner loaded a page from.
        const QUrl target(QString::fromStdString(url));
        if (!mainFrame || target.scheme().toLower() != "file" ||
            FileInFolder(target, m_engine->pageFolder))
            return true;
        platform::SystemLogf(
            "web page refused: %s is outside the page's folder %s", url.c_str(),
            m_engine->pageFolder.isEmpty() ? "(none)" : m_engine->pageFolder.toStdString().c_str());
        return false;
    }
    const bool outer = m_askingMainFrame;
    m_askingMainFrame = mainFrame;
    const bool answer = m_delegate->shouldStartLoadWithRequest(*this, url, type);
    m_askingMainFrame = outer;
    return answer;
}

namespace {
WebView::ScriptDialogHandler& DialogHandler() {
    static WebView::ScriptDialogHandler handler;
    return handler;
}
}  // namespace

void WebView::SetScriptDialogHandler(ScriptDialogHandler handler) {
    DialogHandler() = std::move(handler);
}

bool WebView::OnScriptDialog(bool confirm, const std::string& message) {
    // A copy: the handler may be replaced while its panel waits.
    const ScriptDialogHandler handler = DialogHandler();
    if (!handler) return false;
    const bool outer = m_inScriptDialog;
    m_inScriptDialog = true;
    const bool answer = handler(*this, confirm, message);
    m_inScriptDialog = outer;
    return answer;
}

void WebView::OnBlocked(const std::string& url) {
    if (m_delegate) m_delegate->didFailLoadWithError(*this, url);
}

std::string WebView::OnScriptMessage(const std::string& name, const std::string& body) {
    ScheduleSnapshots();
    if (!m_handler) return {};
    // The bridge lives in the main frame only: the caller is the page shown.
    const QUrl page = m_engine->page->url();
    const QString scheme = page.scheme().toLower();
    const bool local = IsLocalScheme(scheme);
    if (!local && m_handlerCallers == BridgeCallers::kLocalPagesOnly) return {};
    std::string origin = scheme == "file" ? "file://" : scheme.toStdString() + ":";
    if (!local) origin = OriginKey(page);
    if (origin.empty()) return {};
    return m_handler(name, body, origin);
}

bool WebView::RefreshSnapshot() {
    Engine& e = *m_engine;
    e.grabbing = true;
    const QImage picture = e.widget->grab().toImage();
    e.grabbing = false;
    if (picture.isNull()) return false;
    m_snapshot = ImageFromQImage(picture, e.pixelsPerPoint, "web");
    setNeedsDisplay();
    return true;
}

// The picture follows the engine: each repaint of its widgets (and each
// change the view makes itself) takes one a frame later, so that a burst of
// repaints costs one picture.
void WebView::ScheduleSnapshots() {
    Engine& e = *m_engine;
    if (e.grabbing || !e.frame || e.frame->isActive()) return;
    e.frame->start();
}

void WebView::drawRect(const Rect&) {
    if (m_snapshot) CurrentContext()->DrawImage(*m_snapshot, bounds());
}

void WebView::touchesBegan(const TouchSet& touches, const Event&) {
    m_dragFrom = touches.front()->locationInView(this);
    m_dragged = false;
}

void WebView::touchesMoved(const TouchSet& touches, const Event&) {
    const Point p = touches.front()->locationInView(this);
    const double dx = m_dragFrom.x - p.x;
    const double dy = m_dragFrom.y - p.y;
    if (!m_dragged && std::abs(dx) < 4 && std::abs(dy) < 4) return;
    m_dragged = true;
    m_dragFrom = p;
    evaluateJavaScript("window.scrollBy(" + std::to_string(dx) + "," + std::to_string(dy) + ")");
}

void WebView::touchesEnded(const TouchSet& touches, const Event&) {
    if (m_dragged) return;
    // A tap: the keys come here, and a click of the left button where the
    // finger was focuses what the page has there.
    becomeFirstResponder();
    Engine& e = *m_engine;
    const Point p = touches.front()->locationInView(this);
    const QPointF at(p.x * e.scale, p.y * e.scale);
    QWidget* target = e.widget->focusProxy() ? e.widget->focusProxy() : e.widget.get();
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    ScheduleSnapshots();
}

void WebView::touchesCancelled(const TouchSet&, const Event&) { m_dragged = false; }

namespace {

// The widget of the engine's that takes the page's input.
QWidget& InputTarget(QWebEngineView& widget) {
    return widget.focusProxy() ? *widget.focusProxy() : widget;
}

void SendFocus(QWebEngineView& widget, bool in) {
    // The engine's window is never active: the page is told of the focus
    // directly, which is what makes it take keys and show its caret.
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&InputTarget(widget), &event);
}

int QtKeyOf(const KeyEvent& key) {
    switch (key.code) {
        case KeyCode::kTab:
            return Qt::Key_Tab;
        case KeyCode::kBacktab:
            return Qt::Key_Backtab;
        case KeyCode::kReturn:
            return Qt::Key_Return;
        case KeyCode::kEscape:
            return Qt::Key_Escape;
        case KeyCode::kBackspace:
            return Qt::Key_Backspace;
        case KeyCode::kDelete:
            return Qt::Key_Delete;
        case KeyCode::kLeft:
            return Qt::Key_Left;
        case KeyCode::kRight:
            return Qt::Key_Right;
        case KeyCode::kUp:
            return Qt::Key_Up;
        case KeyCode::kDown:
            return Qt::Key_Down;
        case KeyCode::kHome:
            return Qt::Key_Home;
        case KeyCode::kEnd:
            return Qt::Key_End;
        case KeyCode::kPageUp:
            return Qt::Key_PageUp;
        case KeyCode::kPageDown:
            return Qt::Key_PageDown;
        case KeyCode::kCharacter:
            // Qt's code of a printable ASCII key is the character, letters
            // in upper case; other text goes by its text alone.
            if (key.text.size() == 1 && key.text[0] > 0x20 && key.text[0] < 0x7F)
                return std::toupper(static_cast<unsigned char>(key.text[0]));
            if (key.text == " ") return Qt::Key_Space;
            return Qt::Key_unknown;
        case KeyCode::kOther:
            break;
    }
    return 0;
}

}  // namespace

bool WebView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!TakeFocus()) return false;
    SendFocus(*m_engine->widget, true);
    if (RootHost* h = host()) h->InputStateChanged();
    return true;
}

bool WebView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    ReleaseFocus();
    SendFocus(*m_engine->widget, false);
    if (RootHost* h = host()) h->InputStateChanged();
    return true;
}

bool WebView::keyDown(const KeyEvent& key) {
    if (QtKeyOf(key) == 0) return false;
    if (key.code == KeyCode::kEscape && key.modifiers == kModifierNone) {
        // The panel of the page's alert or confirm is in front: its key.
        if (m_inScriptDialog) return false;
        OfferEscape(key);
        return true;
    }
    SendKeyToPage(key);
    return true;
}

void WebView::SendKeyToPage(const KeyEvent& key) {
    const int code = QtKeyOf(key);
    const Qt::KeyboardModifiers held = QtModifiersOf(key.modifiers);
    QString text = QString::fromStdString(key.text);
    if (key.control()) text.clear();
    // A menu or picker the engine opened for the page takes the keys while
    // it is open.
    QWidget* popup = QApplication::activePopupWidget();
    QWidget& target = popup ? *popup : InputTarget(*m_engine->widget);
    QKeyEvent press(QEvent::KeyPress, code, held, text);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, held, text);
    QCoreApplication::sendEvent(&target, &release);
    ScheduleSnapshots();
}

void WebView::OfferEscape(const KeyEvent& key) {
    if (QApplication::activePopupWidget() != nullptr) {
        SendKeyToPage(key);
        return;
    }
    // The page hears the key at its focused element: a handler that
    // cancels it keeps it, and an open modal dialog closes by the key
    // itself. Anything else is the screen's.
    static const char kOffer[] = R"JS((function () {
  if (document.querySelector('dialog[open]')) return 'dialog';
  var target = document.activeElement || document.body || document.documentElement;
  if (!target) return 'screen';
  var key = new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', keyCode: 27,
                                           which: 27, bubbles: true, cancelable: true });
  return target.dispatchEvent(key) ? 'screen' : 'page';
})())JS";
    std::weak_ptr<View> weak = weak_from_this();
    evaluateJavaScript(kOffer, [weak, key](const std::string& answer) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self) return;
        if (answer == "dialog") {
            self->SendKeyToPage(key);
            return;
        }
        if (answer == "page") return;
        // Held while the screens act on it: the back may take this view.
        View* top = self->rootView();
        ViewPtr root = top ? top->shared_from_this() : nullptr;
        if (root && root->host() != nullptr) RouteKeyCommand(*root, key);
    });
}

void WebView::setComposingText(const std::string& text, int cursor) {
    SendInputMethodEvent(&InputTarget(*m_engine->widget), text, cursor, {});
    ScheduleSnapshots();
}

void WebView::commitText(const std::string& text) {
    SendInputMethodEvent(&InputTarget(*m_engine->widget), {}, 0, text);
    ScheduleSnapshots();
}

Rect WebView::caretRect() const {
    const QWidget& target = InputTarget(*m_engine->widget);
    const QRectF r = target.inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const double s = m_engine->scale;
    return Rect(r.x() / s, r.y() / s, r.width() / s, r.height() / s);
}

void WebView::SetAllowedHosts(std::vector<std::string> hosts) {
    std::vector<std::string> origins;
    for (const std::string& h : hosts) {
        QString entry = QString::fromStdString(h).trimmed();
        // A bare name (or name:port) is an https: host.
        if (!entry.contains("://")) entry = "https://" + entry;
        const QUrl url(entry, QUrl::StrictMode);
        const bool bare = url.path().isEmpty() || url.path() == "/";
        std::string key = OriginKey(url);
        if (url.isValid() && bare && url.userInfo().isEmpty() && !key.empty())
            origins.push_back(std::move(key));
    }
    AllowedHostList() = std::move(origins);
}

const std::vector<std::string>& WebView::AllowedHosts() { return AllowedHostList(); }

bool WebView::MayLoad(const std::string& url) {
    return UrlMayLoad(QUrl(QString::fromStdString(url)));
}

std::string WebView::UserAgent() { return SharedProfile().httpUserAgent().toStdString(); }

void WebView::SetUserAgent(const std::string& userAgent) {
    ConfiguredUserAgent() = userAgent;
    SharedProfile().setHttpUserAgent(QString::fromStdString(userAgent));
}

void WebView::SetEngineLogging(bool on) { g_engineLogging = on; }

bool WebView::ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMillis) {
    EnsureQtApplication(true);
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        const qint64 left = timeoutMillis - timer.elapsed();
        if (left <= 0) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        int(std::min<qint64>(left, 50)));
    }
    return true;
}

}  // namespace ui

#include "qt_web_view.moc"
