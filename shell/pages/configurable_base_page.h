// A base page whose navigation bar comes from one frame item of the UI
// layout: the item's title, and up to two buttons on each side from the
// item's five-entry tool list (outer left, inner left, unused, inner right,
// outer right). It answers the tab bar's questions for the tab's icon and
// titles, tells its delegate of each button press before the button's
// standard action, and lets a subclass show a spinner in place of the
// refresh button while it loads.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frame_page.h"
#include "frame_services.h"
#include "ui/activity_indicator.h"
#include "ui/button.h"
#include "ui/view_controller.h"
#include "ui_layout_model.h"

namespace shell {

// Told of the bar's button presses; every operation is optional.
class ZavConfigBaseDelegate {
public:
    virtual ~ZavConfigBaseDelegate() = default;
    virtual void onBtnFlush() {}
    virtual void onBtnGoToAccountCenter() {}
    virtual void onBtnSearch() {}
    virtual void onBtnBack() {}
    virtual void onBtnMore() {}
};

class ConfigurableBasePage : public ui::ViewController, public TabItemSource, public SchemeAware {
public:
    // The item's bar record is looked up here, once.
    ConfigurableBasePage(FrameServices services, std::string itemID);

    const std::string& itemID() const { return m_itemID; }
    // Not retained.
    ZavConfigBaseDelegate* delegate = nullptr;
    // The item's bar record; nothing for an empty or unknown ID.
    const std::optional<FrameControllerInfo>& record() const { return m_record; }

    void viewDidLoad() override;

    // A new button for a tool name at x 40 (a non-zero index) or x 0 of
    // its side's container, bound to this page.
    std::shared_ptr<ui::Button> GetNavButton(const std::string& tool, int index);

    std::string tabImageName() const override;
    std::string tabTitle() const override;
    std::optional<std::string> tabImageTitle() const override;

    // The buttons' actions.
    void buttonBack();
    void goToAccountCenter();
    void buttonSearch();
    void buttonFlush();
    void btnMoreClick();

    // The spinner in place of the refresh button while data loads.
    void NavItemFlush();
    void NavItemStopFlush();
    ui::Button* refreshButton() const { return m_btnFlush.get(); }
    ui::ActivityIndicator* spinner() const { return m_indicator.get(); }

    // Redraws in the current skin: the bar's images and the page's colours.
    void changeScheme() override;
    void changeLanguage() override;

    static constexpr double kButtonSize = 20;
    static constexpr double kPairWidth = 60;
    static constexpr double kSecondButtonX = 40;

protected:
    const FrameServices& services() const { return m_services; }

private:
    // The bar item of one side from its outer and inner tool entries.
    std::shared_ptr<ui::BarButtonItem> SideItem(const std::string& first, const std::string& second,
                                                bool pair);
    void ApplySkinImages(ui::Button& button, const std::string& tool);
    void ApplyColours();

    FrameServices m_services;
    std::string m_itemID;
    std::optional<FrameControllerInfo> m_record;
    std::shared_ptr<ui::Button> m_btnFlush;
    std::shared_ptr<ui::ActivityIndicator> m_indicator;
    // The bar's buttons with their tool names, for skin changes.
    std::vector<std::pair<std::shared_ptr<ui::Button>, std::string>> m_buttons;
};

}  // namespace shell
