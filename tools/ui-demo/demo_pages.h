// The demo's screens: a navigation stack whose first screen is a table of
// pages (the chart scene, a text field, a web page with the script bridge,
// a date picker, a quote grid, a table in editing mode, a scrolling page
// with a chart that pinches, an order form), and rows that show an alert,
// an action sheet and a local notification.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "demo_grid.h"
#include "demo_scene.h"
#include "ui/button.h"
#include "style_page.h"
#include "ui/navigation_controller.h"
#include "ui/scroll_view.h"
#include "ui/table_view.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"

namespace ui {
class WebView;
}

namespace demo {

// The text field page: what is typed shows in a label under the field.
class TextPage : public ui::ViewController {
public:
    void viewDidLoad() override;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Label> echo;
};

// An order form typed into with the desktop's keyboard: Tab moves between
// the fields, the name field takes Chinese through the input method, the
// button shows hover.
class FormPage : public ui::ViewController {
public:
    void viewDidLoad() override;
    std::shared_ptr<ui::TextField> code, name, price, quantity;
    std::shared_ptr<ui::Button> buy;
};

// A local page that asks the client through the script bridge and shows
// the answer (and puts it in its title).
class WebPage : public ui::ViewController {
public:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // nullptr when the program was built without the web engine.
    std::shared_ptr<ui::WebView> web;
    std::vector<std::string> messages;
};

// A page that scrolls, with a small candle chart at its top: a pinch on
// the chart zooms it, a drag up or down anywhere scrolls the page.
class ZoomPage : public ui::ViewController {
public:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::shared_ptr<ui::ScrollView> page;
    std::shared_ptr<CandleView> chart;
};

class MenuPage : public ui::ViewController,
                 private ui::TableViewDataSource,
                 private ui::TableViewDelegate {
public:
    explicit MenuPage(double screenWidth);
    ~MenuPage() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    static const std::vector<std::string>& Rows();
    // Opens a row as a tap would.
    void Open(int row);

    std::shared_ptr<ui::TableView> table;
    std::unique_ptr<Scene> scene;
    std::shared_ptr<TextPage> textPage;
    std::shared_ptr<WebPage> webPage;
    std::shared_ptr<QuoteGridPage> gridPage;
    std::shared_ptr<EditTablePage> editPage;
    std::shared_ptr<ZoomPage> zoomPage;
    std::shared_ptr<FormPage> formPage;
    std::shared_ptr<StylePage> stylePage;

private:
    int numberOfRowsInSection(ui::TableView&, int) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath ip) override;
    void didSelectRowAtIndexPath(ui::TableView& t, ui::IndexPath ip) override;

    double m_width;
};

// The navigation stack with the menu as its first screen.
struct Pages {
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<MenuPage> menu;
};
Pages MakePages(double screenWidth);
// The status-bar strip across the top of the window, in the demo's colours.
void ShowStatusBarStrip(ui::RootHost& host);

}  // namespace demo
