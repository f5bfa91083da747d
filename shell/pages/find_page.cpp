#include "find_page.h"

#include <algorithm>
#include <cstring>

#include "date/calendar.h"
#include "files/folders.h"
#include "find_page_records.h"
#include "home_paths.h"
#include "log/system_log.h"
#include "nav_bar_kit.h"
#include "object/object.h"
#include "session_call_param.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "zav_util.h"

namespace shell {
namespace {

const char kFindConfigFile[] = "find/findcfg.xml";

// Receives the answer for a page that may be gone by then: the request does
// not keep the page alive.
class InfoTextReceiver : public platform::Object {
public:
    explicit InfoTextReceiver(std::weak_ptr<ZavFindMainPageViewController> page)
        : m_page(std::move(page)) {}
    void OnInfoTextRecive(const platform::Value& answer, const platform::Value& param) {
        if (auto page = m_page.lock()) page->OnInfoTextRecive(answer, param);
    }

private:
    std::weak_ptr<ZavFindMainPageViewController> m_page;
};

void PutU16(platform::Data& d, size_t at, uint16_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}

void PutU32(platform::Data& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

std::shared_ptr<ZavFindMainPageViewController> ZavFindMainPageViewController::Create(
    ZavServiceLocator& locator, FrameConfigInfo& fci) {
    auto page = std::make_shared<ZavFindMainPageViewController>(locator, fci);
    page->initData();
    return page;
}

ZavFindMainPageViewController::ZavFindMainPageViewController(ZavServiceLocator& locator,
                                                             FrameConfigInfo& fci)
    : m_locator(locator), m_fci(fci), m_arrayShow(std::make_shared<ZavCellList>()) {
    m_arrayShow->reserve(5);
}

ZavFindMainPageViewController::~ZavFindMainPageViewController() {
    if (m_collectionView) m_collectionView->delegateExtend = nullptr;
}

void ZavFindMainPageViewController::initData() { GetInfoTextReq(kFindConfigFile, 0, ""); }

platform::Data ZavFindMainPageViewController::InfoTextRequest(const std::string& fileName,
                                                              uint32_t flag) {
    platform::Data record(kRequestSize, 0);
    PutU16(record, 0, kInfoTextJob);
    PutU32(record, 2, flag);
    PutU32(record, 6, 0);
    PutU32(record, 10, 30000);
    // At most 99 bytes of the name: the field always ends in a zero byte.
    std::memcpy(record.data() + 14, fileName.data(), std::min(fileName.size(), kNameField - 1));
    return record;
}

void ZavFindMainPageViewController::GetInfoTextReq(const std::string& fileName, uint32_t flag,
                                                   const std::string& callBack) {
    SessionMgrProtocol* pSession = m_locator.GetSessionMgr();
    if (pSession == nullptr) return;
    // A page not held by a shared pointer gets no answers (and no exception).
    std::shared_ptr<ZavFindMainPageViewController> self =
        std::static_pointer_cast<ZavFindMainPageViewController>(weak_from_this().lock());
    auto receiver = std::make_shared<InfoTextReceiver>(self);
    platform::Array param{platform::Value(fileName), platform::Value(callBack),
                          platform::Value(std::to_string(flag))};
    auto cb = std::make_shared<SessionCallParam>(
        receiver, platform::Operation2(&InfoTextReceiver::OnInfoTextRecive, "OnInfoTextRecive"),
        platform::Value(std::move(param)));
    pSession->CallRedirectJob(kInfoTextJob, 0, 0, InfoTextRequest(fileName, flag), 0, cb);
}

bool ZavFindMainPageViewController::IsNewFeature(const std::string& runParam, double now) {
    return IsNewFindFeature(runParam, now);
}

ui::ImagePtr ZavFindMainPageViewController::GetZavSkinImg(const std::string& name) const {
    const std::string base = platform::Folders::Caches() + "/home/webApp/app/jquery_mobile/" +
                             (core::ZavUtil::GetSkinScheme() != 0 ? "black" : "white");
    std::optional<std::string> path = PathInsideHome(base, name + ".png", "feature icon");
    return path ? ui::Image::FromFile(*path) : nullptr;
}

const ZavBaseCollectionCellStruct* ZavFindMainPageViewController::GetChildItemsByID(
    const std::string& itemID) const {
    for (const ZavBaseCollectionCellStruct& feature : m_features)
        if (feature.itemID == itemID) return &feature;
    return nullptr;
}

void ZavFindMainPageViewController::OnInfoTextRecive(const platform::Value& answer,
                                                     const platform::Value&) {
    const platform::Value& keyData = answer["KEY_DATA"];
    if (!keyData.IsData() || keyData.Bytes().empty()) {
        m_locator.ShowStatusBarNotification(DisplayText(answer["ERR_INFO"].StringValue()));
        return;
    }
    const std::optional<FindPageAnswer> read =
        ReadFindPageAnswer(keyData.Bytes(), platform::DateNow());
    if (!read) return;
    if (read->unreadable) {
        m_locator.ShowStatusBarNotification(DisplayText("数据解析错误"));
        return;
    }
    m_bHasPageItem = true;
    m_features.clear();
    m_arrayShow->clear();
    m_pageItemID = read->itemID;
    m_pageTitle = read->title;
    if (read->found) {
        setTitle(m_pageTitle);
        if (isViewLoaded()) ShowTitle();
    }
    for (const FindFeature& item : read->features) {
        ZavBaseCollectionCellStruct feature;
        feature.itemID = item.itemID;
        feature.imageName = item.imageName;
        feature.image = GetZavSkinImg(feature.imageName);
        feature.title = item.title;
        feature.type = item.type;
        feature.runTag = item.runTag;
        feature.ishide = item.hidden;
        feature.runParam = item.runParam;
        feature.bHideRightTopButton = true;
        feature.bShowNew = item.isNew;
        m_features.push_back(std::move(feature));
    }

    std::optional<std::vector<std::string>> order = m_fci.getTabPersistents(m_pageItemID);
    if (!order || order->empty()) {
        m_arrayShow->assign(m_features.begin(), m_features.end());
    } else {
        for (const std::string& id : *order)
            if (const ZavBaseCollectionCellStruct* feature = GetChildItemsByID(id))
                m_arrayShow->push_back(*feature);
    }
    if (m_collectionView) m_collectionView->refreshData(m_arrayShow);
}

void ZavFindMainPageViewController::ShowTitle() {
    // The title comes with the page's file, which may arrive after the
    // view has loaded: the bar shows it then.
    navitem::setNewTitle(navigationItem(), DisplayText(title()));
    if (ui::NavigationController* nav = navigationController())
        if (nav->topViewController() == this) nav->UpdateBar();
}

void ZavFindMainPageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const core::ColourInfo* colours = m_locator.GetColorInfo().get();
    ShowTitle();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navitem::setSkinBackButton(navigationItem(), m_locator, [weak] {
        if (auto page = weak.lock())
            if (ui::NavigationController* nav = page->navigationController())
                nav->popViewControllerAnimated(true);
    });

    view()->setBackgroundColor(
        TableColour(colours, core::ColourProperty::table_BackColor, ui::Color::White()));
    const double side = MainScreenWidth() / ZavBaseCollectionView::kColumns;
    m_collectionView = std::make_shared<ZavBaseCollectionView>(
        view()->bounds(), side, m_locator, m_arrayShow,
        m_locator.GetZavSkinImg2("ZavController_Resource", "delete"), false);
    m_collectionView->bShowRightTopButton = false;
    m_collectionView->delegateExtend = this;
    m_collectionView->setAlwaysBounceVertical(true);
    m_collectionView->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                          ui::kAutoresizingFlexibleHeight);
    view()->addSubview(m_collectionView);
}

void ZavFindMainPageViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (m_collectionView)
        m_collectionView->setItemSide(MainScreenWidth() / ZavBaseCollectionView::kColumns);
}

void ZavFindMainPageViewController::changeScheme() {
    const ui::Color back = TableColour(m_locator.GetColorInfo().get(),
                                       core::ColourProperty::table_BackColor, ui::Color::White());
    if (isViewLoaded()) view()->setBackgroundColor(back);
    for (ZavBaseCollectionCellStruct& feature : *m_arrayShow)
        feature.image = GetZavSkinImg(feature.imageName);
    if (m_collectionView) {
        m_collectionView->setBackgroundColor(back);
        m_collectionView->refreshData(m_arrayShow);
    }
}

void ZavFindMainPageViewController::clickItemAtIndex(int index,
                                                     const ZavBaseCollectionCellStruct& record) {
    platform::SystemLogf("index:%d item click", index);
    std::optional<std::string> path = PathInsideHome(
        platform::Folders::Caches() + "/home/webApp/app", record.runTag, "feature page");
    if (!path || !vcdelegate) return;
    platform::Dictionary message{{"MSGTYPE", "ZavFindDetailViewController"},
                                 {"PARAM0", record.title},
                                 {"PARAM1", *path},
                                 {"PARAM2", "1"},
                                 {"PARAM3", "0"}};
    vcdelegate(message);
}

void ZavFindMainPageViewController::dragFinished() {
    std::vector<std::string> order;
    for (const ZavBaseCollectionCellStruct& feature : *m_arrayShow) order.push_back(feature.itemID);
    m_fci.setTabPersistents(m_pageItemID, order);
    if (!m_fci.flushPersistents()) platform::SystemLog("find: the icon order was not written");
}

}  // namespace shell
