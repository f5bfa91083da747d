// The find page: a grid of feature icons, four to a line, each opening a
// page of the local web application. The feature list comes from the quote
// server: the page asks for the text of "find/findcfg.xml" with the
// info-text request (quote job 4631) and reads the features from that XML.
// The user may drag icons to new places; the order is kept in the layout
// model's tab state under the page's item ID and applied on every later
// load. A feature with a release date shows a "new" dot for a configured
// number of days.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "icon_grid_view.h"
#include "page_style.h"
#include "ui/view_controller.h"
#include "ui_layout_model.h"
#include "value.h"
#include "zav_service_locator.h"

namespace shell {

class ZavFindMainPageViewController : public ui::ViewController,
                                      public ZavBaseCollectionViewDelegate {
public:
    // Makes the page and sends the request at once.
    static std::shared_ptr<ZavFindMainPageViewController> Create(ZavServiceLocator& locator,
                                                                 FrameConfigInfo& fci);
    ZavFindMainPageViewController(ZavServiceLocator& locator, FrameConfigInfo& fci);
    ~ZavFindMainPageViewController() override;

    // The router that opens the feature pages.
    PushVCHandler vcdelegate;

    // Sends the request for the feature list.
    void initData();
    // Loads again.
    void flush() { initData(); }
    void changeLanguage() {}
    // Background, icons of the current skin, grid again.
    void changeScheme();

    // Builds and sends the 114-byte info-text request for a file.
    void GetInfoTextReq(const std::string& fileName, uint32_t flag, const std::string& callBack);
    // The answer of the request.
    void OnInfoTextRecive(const platform::Value& answer, const platform::Value& param);

    // The feature of the page item with the ID, or nothing.
    const ZavBaseCollectionCellStruct* GetChildItemsByID(const std::string& itemID) const;
    // The icon of a name for the current skin; nullptr when missing.
    ui::ImagePtr GetZavSkinImg(const std::string& name) const;

    // The request record for a file name and a flag.
    static platform::Data InfoTextRequest(const std::string& fileName, uint32_t flag);
    // Whether a feature's RunParam marks it new at the moment now (seconds
    // since 1970, from the clock seam): IsNewFindFeature.
    static bool IsNewFeature(const std::string& runParam, double now);

    void viewDidLoad() override;
    // The tiles follow a screen resized to another width.
    void viewWillLayoutSubviews() override;

    // ZavBaseCollectionViewDelegate
    void clickItemAtIndex(int index, const ZavBaseCollectionCellStruct& record) override;
    void dragFinished() override;

    // The page's item from the answer and the features shown, in order.
    const std::string& pageItemID() const { return m_pageItemID; }
    const std::string& pageTitle() const { return m_pageTitle; }
    const ZavCellList& features() const { return m_features; }
    const std::shared_ptr<ZavCellList>& shownFeatures() const { return m_arrayShow; }
    ZavBaseCollectionView* collectionView() const { return m_collectionView.get(); }

    static constexpr uint16_t kInfoTextJob = 4631;
    static constexpr size_t kRequestSize = 114;
    static constexpr size_t kNameField = 100;

private:
    // The page's title in the bar's title label.
    void ShowTitle();

    ZavServiceLocator& m_locator;
    FrameConfigInfo& m_fci;
    std::shared_ptr<ZavCellList> m_arrayShow;
    std::shared_ptr<ZavBaseCollectionView> m_collectionView;
    // The page item: ID, title and every feature in file order.
    bool m_bHasPageItem = false;
    std::string m_pageItemID;
    std::string m_pageTitle;
    ZavCellList m_features;
};

}  // namespace shell
