#include "settings_screens.h"

#include "about_view_controller.h"
#include "feedback_controller.h"
#include "sel_table_view_controller.h"
#include "time_setting_controller.h"
#include "zav_tools.h"

namespace settings {

void RegisterSettingsScreens(shell::ScreenRegistry& screens, SettingsScreenOptions options) {
    shell::ZavServiceLocator* locator = options.locator;
    if (!locator) return;
    screens.Register(TimeSettingController::kClassName, [locator](const shell::ScreenRequest&) {
        return std::make_shared<TimeSettingController>(*locator);
    });
    screens.Register(
        SelTableViewController::kClassName, [locator](const shell::ScreenRequest& request) {
            auto list = std::make_shared<SelTableViewController>(*locator);
            list->setTitle(request.params["title"].StringValue());
            std::vector<std::string> items;
            if (request.params["selectItems"].IsArray())
                for (const platform::Value& item : request.params["selectItems"].Elements())
                    items.push_back(item.StringValue());
            list->setSelectItems(std::move(items));
            list->setType(uint64_t(request.params["type"].IntegerValue()));
            list->setSelected(uint64_t(request.params["selected"].IntegerValue()));
            list->setChoice(request.onChoice);
            return list;
        });
    screens.Register(AboutViewController::kClassName,
                     [locator](const shell::ScreenRequest& request) {
                         auto page = std::make_shared<AboutViewController>(*locator);
                         page->setTitle(request.params["title"].StringValue());
                         if (request.params["infos"].IsArray())
                             page->setInfos(request.params["infos"].Elements());
                         return page;
                     });
    auto version = options.version;
    screens.Register(
        VersionController::kClassName, [locator, version](const shell::ScreenRequest& request) {
            auto page =
                std::make_shared<VersionController>(*locator, version ? version() : VersionFacts());
            page->setTitle(request.params["title"].StringValue());
            return page;
        });
    auto brokerTag = options.brokerTag;
    screens.Register(ZavFeedbackController::kClassName,
                     [locator, brokerTag](const shell::ScreenRequest&) {
                         return std::make_shared<ZavFeedbackController>(*locator, brokerTag);
                     });
    auto sites = options.brokerSites;
    screens.Register(kToolsScreenKey, [locator, sites](const shell::ScreenRequest& request) {
        return CreateZavToolsController(request.params["name"].StringValue(),
                                        request.params["param"].StringValue(), locator, sites);
    });
    auto number = options.brokerNumber;
    screens.Register(ZavMainStationSettingsViewController_V2::kClassName,
                     [locator, sites, number](const shell::ScreenRequest& request) {
                         auto chooser = std::make_shared<ZavMainStationSettingsViewController_V2>(
                             *locator, number ? number() : 0);
                         chooser->setGnname(request.params["gnname"].StringValue());
                         chooser->setSType(int32_t(request.params["sType"].IntegerValue()),
                                           sites ? sites() : BrokerSites());
                         return chooser;
                     });
}

}  // namespace settings
