// The stock page's tabs: the four tab groups of a breed's tab file (chart
// tabs, then three information groups), what a chart tab's key shows, the
// breeds without a bid/ask side panel, and the addresses of the pages the
// information tabs show. The tab actions themselves are the page view's
// (page_tabs.cpp).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "market_tables.h"
#include "page_web_maker.h"
#include "ui/view.h"

namespace core {
class ZAVCoreSDKDelegate;
}  // namespace core

namespace quotes {

// What a chart tab shows.
enum class ChartTab { kNone, kIntraday, kFiveDay, kKLine, kLevelsAndTicks };
struct ChartTabKey {
    ChartTab tab = ChartTab::kNone;
    int period = -1;  // the K-line period index of a K-line tab
};
ChartTabKey ChartTabOf(const std::string& key);

// The kind of an entry of an information group, in the order it is decided.
enum class InfoTab { kNative, kGrid, kPlainPage, kInfoList, kTypedPage };
InfoTab InfoTabOf(const core::EZavSegDict& entry);

// The four groups of "home/config/breedlable_<breed>.xml", each entry a
// copy without its view; four empty groups without a file.
std::array<std::vector<core::EZavSegDict>, 4> LoadTabGroups(core::ZAVCoreSDKDelegate& locator,
                                                            const std::string& breed);
// The first information group's height after loading: 631 when any group
// holds a grid, 290 when the first entry of the first group is a typed
// page (which wins), else the height as it was.
double FirstGroupHeight(const std::array<std::vector<core::EZavSegDict>, 4>& groups, double height);
// Breeds without a bid/ask side panel (indexes and foreign shares).
bool IsIndexBreed(const std::string& breed);

// Addresses of the information tabs' pages, or nothing when the address
// is not one the page may open: a local page must stay under home/ of the
// caches folder (no "..", no other scheme), a remote page must be https.
// A typed page gets "?typeid=..&code=..&setcode=..&shownum=5&digest=1" with
// its values escaped.
std::optional<std::string> TypedPageAddress(const std::string& caches, const std::string& html,
                                            int typeId, const std::string& code, long setcode);
std::optional<std::string> MainPageAddress(const std::string& caches, const std::string& html);

// One web page slot of the stock page: it keeps the page it was asked to
// show and hosts the web view that shows it (made by the installed page web
// maker, filling the slot), which reports a link the user followed through
// FollowLink.
class PageWebPart : public ui::View {
public:
    explicit PageWebPart(const ui::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "PageWebPart"; }
    // Hosts the content; a page asked for before is loaded in it at once.
    void setContent(PageWebContent content);
    void loadPage(const std::string& address);
    const std::string& address() const { return m_address; }
    // The hosted web view, when there is one.
    ui::View* content() const { return m_content.view.get(); }
    void layoutSubviews() override;
    // A link followed in the page (its title and address): handed to the
    // page's opener of web detail screens, when it has one.
    void FollowLink(const std::string& title, const std::string& address) {
        if (linkFollowed) linkFollowed(title, address);
    }
    std::function<void(const std::string& title, const std::string& address)> linkFollowed;

private:
    std::string m_address;
    PageWebContent m_content;
};

}  // namespace quotes
