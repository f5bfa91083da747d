#include "demo_pages.h"

#include "date/calendar.h"
#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/date_picker.h"
#include "ui/local_notifications.h"
#include "ui/root_host.h"
#include "ui/status_bar_strip.h"
#ifdef DEMO_HAS_WEB
#include "ui/web/web_view.h"
#endif

namespace demo {

using namespace ui;

namespace {

const char kDemoHtml[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>演示网页</title>
<style>body{font-family:sans-serif;margin:16px;background:#f4f6fa}
button{font-size:17px;padding:8px 16px}#answer{margin-top:16px;color:#c33}</style></head>
<body><h3>本地网页</h3><p>按钮经脚本桥询问客户端。</p>
<button onclick="ask()">询问客户端</button><div id="answer"></div>
<script>
function ask() {
  clientBridge.postMessage("ping", "600000").then(function (a) {
    document.getElementById("answer").textContent = a;
    document.title = a;
  });
}
window.addEventListener("load", ask);
</script></body></html>)HTML";

// A page with nothing but a coloured background and a title.
// A page showing one view: filling it, or where the view stands.
class PlainPage : public ViewController {
public:
    PlainPage(ViewPtr content, bool fill) : m_content(std::move(content)), m_fill(fill) {}
    void viewDidLoad() override {
        view()->setBackgroundColor(Color::White());
        view()->addSubview(m_content);
    }
    void viewDidLayoutSubviews() override {
        if (m_fill) m_content->setFrame(view()->bounds());
    }

private:
    ViewPtr m_content;
    bool m_fill;
};

// Tells the user which button of the action sheet was pressed.
struct Reporter : ActionSheetDelegate {
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override {
        MakeView<AlertView>("操作表", "选择了 " + sheet.buttonTitleAtIndex(index), nullptr, "确定")
            ->show();
    }
};
Reporter g_reporter;

struct OpenedNotice : ApplicationDelegate {
    void didReceiveLocalNotification(Application& app, const LocalNotification& n) override {
        app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() - 1);
        MakeView<AlertView>("已打开通知", n.alertBody, nullptr, "确定")->show();
    }
};
OpenedNotice g_openedNotice;

}  // namespace

void TextPage::viewDidLoad() {
    setTitle("输入框");
    view()->setBackgroundColor(Color::White());
    const double w = view()->bounds().width();
    field = MakeView<TextField>(Rect(20, 20, w - 40, 36));
    field->setPlaceholder("输入股票代码");
    field->setKeyboardType(KeyboardType::kNumberPad);
    field->setBackgroundColor(Color::FromWhite(0.94));
    echo = MakeView<Label>(Rect(20, 66, w - 40, 30));
    echo->setTextColor(Color::Gray());
    field->onEditingChanged = [this](TextField& f) { echo->setText("已输入: " + f.text()); };
    view()->addSubview(field);
    view()->addSubview(echo);
}

void FormPage::viewDidLoad() {
    setTitle("委托");
    view()->setBackgroundColor(Color::White());
    const double w = view()->bounds().width();
    struct Row {
        const char* label;
        const char* placeholder;
        std::shared_ptr<TextField>* field;
    };
    const Row rows[] = {{"代码", "股票代码", &code},
                        {"名称", "输入名称或拼音", &name},
                        {"价格", "委托价格", &price},
                        {"数量", "委托数量", &quantity}};
    double y = 20;
    for (const Row& row : rows) {
        auto label = MakeView<Label>(Rect(20, y, 50, 36));
        label->setText(row.label);
        auto field = MakeView<TextField>(Rect(74, y, w - 94, 36));
        field->setPlaceholder(row.placeholder);
        field->setBackgroundColor(Color::FromWhite(0.94));
        view()->addSubview(label);
        view()->addSubview(field);
        *row.field = field;
        y += 48;
    }
    code->setKeyboardType(KeyboardType::kNumberPad);
    price->setKeyboardType(KeyboardType::kDecimalPad);
    quantity->setKeyboardType(KeyboardType::kNumberPad);
    buy = MakeView<Button>(Rect(20, y + 8, w - 40, 44));
    buy->setTitle("买入", kControlStateNormal);
    buy->setBackgroundColor(Color::FromRgb(0.86, 0.2, 0.2));
    view()->addSubview(buy);
}

void WebPage::viewDidLayoutSubviews() {
#ifdef DEMO_HAS_WEB
    web->setFrame(view()->bounds());
#endif
}

void WebPage::viewDidLoad() {
    setTitle("网页");
    view()->setBackgroundColor(Color::White());
#ifdef DEMO_HAS_WEB
    web = MakeView<WebView>(view()->bounds());
    web->setMessageHandler(
        [this](const std::string& name, const std::string& body, const std::string&) {
            messages.push_back(name + " " + body);
            return "回答:" + name + " " + body;
        },
        WebView::BridgeCallers::kLocalPagesOnly);
    view()->addSubview(web);
    web->loadHTMLString(kDemoHtml, "file:///");
#else
    auto note = MakeView<Label>(Rect(20, 20, view()->bounds().width() - 40, 30));
    note->setText("此版本没有网页引擎");
    view()->addSubview(note);
#endif
}

void ZoomPage::viewDidLoad() {
    setTitle("图表缩放");
    view()->setBackgroundColor(Color::White());
    const double w = view()->bounds().width();
    page = MakeView<ScrollView>(view()->bounds());
    page->setAlwaysBounceVertical(true);
    chart = MakeView<CandleView>(Rect(10, 10, w - 20, 180));
    chart->setBackgroundColor(Color::FromBytes(28, 36, 56));
    chart->setClipsToBounds(true);
    AddPinchZoom(chart);
    page->addSubview(chart);
    // Quote lines under the chart make the page taller than the screen.
    static const char* const kNames[] = {"青松银行", "云台机场", "远风汽车", "东屿贸易",
                                         "北辰水务", "江湾港务", "金岭钢铁", "华岳能源"};
    double y = 200;
    for (int i = 0; i < 24; ++i, y += 36) {
        auto line = MakeView<Label>(Rect(16, y, w - 32, 36));
        line->setText(std::to_string(600000 + i * 4) + "  " + kNames[i % 8]);
        line->setTextColor(i % 2 ? Color::FromBytes(40, 160, 80) : Color::FromBytes(210, 50, 40));
        page->addSubview(line);
    }
    page->setContentSize({w, y + 10});
    view()->addSubview(page);
}

void ZoomPage::viewDidLayoutSubviews() { page->setFrame(view()->bounds()); }

MenuPage::MenuPage(double screenWidth) : m_width(screenWidth) { setTitle("演示"); }

MenuPage::~MenuPage() {
    if (table) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

const std::vector<std::string>& MenuPage::Rows() {
    static const std::vector<std::string> rows = {"行情图",   "输入框",   "网页",     "日期",
                                                  "提示框",   "操作表",   "本地通知", "行情表格",
                                                  "编辑表格", "图表缩放", "委托",     "样式"};
    return rows;
}

void MenuPage::viewDidLayoutSubviews() { table->setFrame(view()->bounds()); }

void MenuPage::viewDidLoad() {
    view()->setBackgroundColor(Color::White());
    table = MakeView<TableView>(view()->bounds());
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
}

int MenuPage::numberOfRowsInSection(TableView&, int) { return int(Rows().size()); }

TableViewCellPtr MenuPage::cellForRowAtIndexPath(TableView& t, IndexPath ip) {
    TableViewCellPtr cell = t.dequeueReusableCellWithIdentifier("menu");
    if (!cell) cell = MakeView<TableViewCell>("menu");
    cell->textLabel().setText(Rows()[size_t(ip.row)]);
    return cell;
}

void MenuPage::didSelectRowAtIndexPath(TableView& t, IndexPath ip) {
    t.deselectRowAtIndexPath(ip, true);
    Open(ip.row);
}

void MenuPage::Open(int row) {
    NavigationController* nav = navigationController();
    if (nav == nullptr) return;
    switch (row) {
        case 0: {
            if (!scene) scene = MakeScene(m_width);
            auto page = std::make_shared<PlainPage>(scene->root, true);
            page->setTitle("行情图");
            nav->pushViewController(page, true);
            break;
        }
        case 1:
            textPage = std::make_shared<TextPage>();
            nav->pushViewController(textPage, true);
            break;
        case 2:
            webPage = std::make_shared<WebPage>();
            nav->pushViewController(webPage, true);
            break;
        case 3: {
            auto picker = MakeView<DatePicker>(Rect(0, 20, m_width, 216));
            picker->setMinimumDate(platform::Calendar::Current().DateFromComponents({2000, 1, 1}));
            picker->setMaximumDate(platform::DateNow());
            auto page = std::make_shared<PlainPage>(picker, false);
            page->setTitle("日期");
            nav->pushViewController(page, true);
            break;
        }
        case 4:
            MakeView<AlertView>("版本升级", "检测到新版本，点击升级按钮进行版本升级。", nullptr,
                                "取消", std::vector<std::string>{"升级"})
                ->show();
            break;
        case 5:
            MakeView<ActionSheet>(
                "自选股同步", &g_reporter, "取消", "",
                std::vector<std::string>{"上传到云端", "从云端下载", "合并手机和云端的自选股"})
                ->showInView(*view());
            break;
        case 6: {
            // As if the client were in the background: the notice comes as
            // a banner two seconds later; tapping it opens it.
            Application& app = Application::Shared();
            app.setDelegate(&g_openedNotice);
            app.setApplicationState(Application::State::kBackground);
            LocalNotification n;
            n.fireDate = platform::DateNow() + 2;
            n.alertBody = "委托已成交：600000 买入 100 股";
            n.applicationIconBadgeNumber = app.applicationIconBadgeNumber() + 1;
            app.scheduleLocalNotification(n);
            break;
        }
        case 7:
            gridPage = std::make_shared<QuoteGridPage>();
            nav->pushViewController(gridPage, true);
            break;
        case 8:
            editPage = std::make_shared<EditTablePage>();
            nav->pushViewController(editPage, true);
            break;
        case 9:
            zoomPage = std::make_shared<ZoomPage>();
            nav->pushViewController(zoomPage, true);
            break;
        case 10:
            formPage = std::make_shared<FormPage>();
            nav->pushViewController(formPage, true);
            break;
        case 11:
            stylePage = std::make_shared<StylePage>();
            nav->pushViewController(stylePage, true);
            break;
        default:
            break;
    }
}

Pages MakePages(double screenWidth) {
    Pages pages;
    pages.menu = std::make_shared<MenuPage>(screenWidth);
    pages.navigation = std::make_shared<NavigationController>(pages.menu);
    return pages;
}

void ShowStatusBarStrip(RootHost& host) {
    if (!host.rootView()) return;
    auto strip = MakeView<StatusBarStrip>();
    // The navigation bar's colours: the strip reads as the bar's top.
    strip->setBackgroundColor(Color::FromWhite(0.97));
    strip->setForegroundColor(Color::FromBytes(40, 44, 52));
    strip->setBatteryLevel(0.8);
    strip->ShowAtTopOf(*host.rootView());
}

}  // namespace demo
