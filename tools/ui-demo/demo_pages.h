// The demo's screens: a navigation stack whose first screen is a table of
// pages (the chart scene, a text field, a web page with the script bridge,
// a date picker), and rows that show an alert, an action sheet and a local
// notification.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "demo_scene.h"
#include "style_page.h"
#include "ui/navigation_controller.h"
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
