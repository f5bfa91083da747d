// The stock page's information sections show their web pages in the news
// web view: installs the stock page's web maker, which makes one news web
// view a slot, about the page's security, whose calls go to the page's
// router and whose size requests to the page.
#pragma once

#include <functional>

#include "zav_zx_base_web_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace messages {

// The locator must outlive the stock pages; environment is asked once for
// each web view made.
void InstallStockPageWebViews(core::ZAVCoreSDKDelegate& locator,
                              std::function<NewsWebEnvironment()> environment);

}  // namespace messages
