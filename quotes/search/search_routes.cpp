#include "search_routes.h"

namespace quotes {

std::function<void(const platform::Dictionary&)> SearchPageRouter(
    const shell::ScreenRegistry& screens, ScreenPresenter present) {
    return [&screens, present = std::move(present)](const platform::Dictionary& message) {
        shell::ScreenRequest request;
        request.key = message["MSGTYPE"].StringValue();
        if (request.key.empty()) return;
        request.params = message;
        if (auto screen = screens.Make(request); screen && present) present(std::move(screen));
    };
}

}  // namespace quotes
