// The frame of tabbed news pages: the tabbed frame whose pages are made by
// the page maker from their title's address.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tab_pager_view_controller.h"
#include "zav_vc_protocol.h"

namespace messages {

class ZavZXBaseViewController : public TabPagerViewController {
public:
    // A page of a position: made by plain creation, then given its title's
    // address and the menu's height.
    using PageMaker = std::function<std::shared_ptr<ui::ViewController>(const std::string& url,
                                                                        double menuTitleHeight)>;

    explicit ZavZXBaseViewController(int32_t style) : TabPagerViewController(style) {}

    void setPageMaker(PageMaker maker) { m_pageMaker = std::move(maker); }
    // The titles and their number of pages; builds the title menu anew.
    void loadVC(size_t pageCount, const std::vector<std::string>& titles);
    void setSelectedTitle(const std::string& title);
    void refreshCurrentPage();
    // A skin change: the frame, the title strip and the "more" button take
    // the new skin's colours, the selected title stays, and every page made
    // so far follows the change.
    void changeScheme();

    std::vector<std::string> menuTitles;
    std::map<std::string, std::string, std::less<>> titleDic;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

protected:
    std::shared_ptr<ui::ViewController> MakePage(int64_t position) override;

private:
    PageMaker m_pageMaker;
};

}  // namespace messages
