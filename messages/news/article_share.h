// What the article and message pages' shares have in common: the share
// check and its alert, and handing an intent to the share recorder (no
// outside service is reached) with the notice that tells the user what was
// shared.
#pragma once

#include <string>

#include "share/share_intent.h"

namespace shell {
class ZavServiceLocator;
}

namespace messages {

// An alert titled "提示" with the message and the one button "确定".
void ArticleAlert(const std::string& message);

// The share check: false, with the alert "暂不支持分享该类型文章", when the
// page has nothing a share can carry.
bool ShareCheck(bool shareable);

// Hands the intent to the share recorder; once kept, the user is told.
void RecordShare(shell::ZavServiceLocator& locator, const platform::ShareIntent& intent);

}  // namespace messages
