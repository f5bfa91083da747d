// The web views of the stock page's information sections. The page knows
// only their slots (PageWebPart); the news web view that fills a slot lives
// in the news screens' library above this one, which installs its maker here
// when the client registers its screens. Without a maker the slots keep the
// address they were asked to show and draw nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/view.h"
#include "value/value.h"

namespace quotes {

struct PageWebRequest {
    ui::Rect frame;
    // The page's security: a page's calls are about it.
    std::string code;
    int64_t setcode = 0;
    // The page's router, for the message dictionaries of the page's calls
    // (open a screen, a web stock-detail page).
    std::function<void(const platform::Dictionary&)> route;
    // The shown page asks for another height.
    std::function<void(double)> resize;
};

struct PageWebContent {
    std::shared_ptr<ui::View> view;
    // Loads an address in the view.
    std::function<void(const std::string&)> load;
};

using PageWebMaker = std::function<PageWebContent(const PageWebRequest&)>;

// Installs the maker (an empty one removes it).
void SetPageWebMaker(PageWebMaker maker);
// The installed maker's content, or an empty content.
PageWebContent MakePageWebContent(const PageWebRequest& request);

}  // namespace quotes
