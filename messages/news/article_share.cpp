#include "article_share.h"

#include <memory>

#include "frame_theme.h"
#include "ui/alert_view.h"
#include "zav_service_locator.h"

namespace messages {

void ArticleAlert(const std::string& message) {
    auto alert =
        std::make_shared<ui::AlertView>(shell::DisplayText("提示"), shell::DisplayText(message),
                                        nullptr, shell::DisplayText("确定"));
    alert->show();
}

bool ShareCheck(bool shareable) {
    if (!shareable) ArticleAlert("暂不支持分享该类型文章");
    return shareable;
}

void RecordShare(shell::ZavServiceLocator& locator, const platform::ShareIntent& intent) {
    if (platform::ShareRecorder::Main().Share(intent))
        locator.ShowStatusBarNotification(shell::DisplayText("分享已记录") + ": " + intent.target +
                                          " " + intent.title);
}

}  // namespace messages
