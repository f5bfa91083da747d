#include "search_routes.h"

namespace quotes {

std::function<void(const platform::Dictionary&)> SearchPageRouter(
    const shell::ScreenRegistry& screens, ScreenPresenter present) {
    return [&screens, present = std::move(present)](const platform::Dictionary& message) {
        const std::string type = message["MSGTYPE"].StringValue();
        shell::ScreenRequest request;
        if (type == "GGVIEW") {
            // The stock page's route, which reads the securities of
            // "PARAM0" and opens the first.
            request.key = type;
            request.params = message;
        } else if (type == "PROJECTMODE") {
            request.key = kToolsScreenKey;
            request.params = {{"name", "服务器配置"}, {"param", ""}};
        } else {
            return;
        }
        if (auto screen = screens.Make(request); screen && present) present(std::move(screen));
    };
}

}  // namespace quotes
