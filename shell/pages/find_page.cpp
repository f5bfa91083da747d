#include "find_page.h"

#include <algorithm>
#include <cstring>

#include "config_xml.h"
#include "date/calendar.h"
#include "date/date_formatter.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "nav_bar_kit.h"
#include "object/object.h"
#include "session_call_param.h"
#include "text/text_encoding.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "zav_util.h"

namespace shell {
namespace {

const char kFindConfigFile[] = "find/findcfg.xml";
const char kPageID[] = "SERV_JH";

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

uint32_t GetU32(const platform::Data& d, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(d[at + size_t(i)]) << (8 * i);
    return v;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The piece after the first ":" of a text, the empty text without one.
std::string SecondPiece(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return {};
    std::string_view rest = text.substr(colon + 1);
    return std::string(rest.substr(0, rest.find(':')));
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
    std::vector<std::string> parts = SplitText(runParam, ';');
    if (runParam.empty() || parts.size() < 2) return false;
    const std::string date = SecondPiece(parts[0]);
    const int64_t days = platform::TextIntegerValue(SecondPiece(parts[1]));
    const platform::Calendar gmt = platform::Calendar::WithGmtOffset(0);
    std::optional<double> release = platform::DateFormatter("yyyyMMdd", gmt).DateFromString(date);
    if (!release) return false;
    return gmt.DaysBetween(*release, now) <= days;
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
    const platform::Data& data = keyData.Bytes();
    // The length at offset 4 counts only as far as the bytes that arrived.
    const size_t n = data.size() < 8 ? 0 : std::min<size_t>(GetU32(data, 4), data.size() - 8);
    if (n == 0) {
        m_locator.ShowStatusBarNotification(DisplayText("数据解析错误"));
        return;
    }
    if (n < GetU32(data, 4))
        platform::SystemLogf("find: answer announces %u text bytes, %zu arrived", GetU32(data, 4),
                             n);
    platform::TextConversion decoded = platform::Gb18030ToUtf8(
        std::string_view(reinterpret_cast<const char*>(data.data()) + 8, n));
    if (!decoded || decoded.text.empty()) return;
    std::string text = std::move(decoded.text);
    ReplaceAll(text, "gb2312", "UTF-8");
    ReplaceAll(text, "GB2312", "UTF-8");

    m_bHasPageItem = true;
    m_features.clear();
    m_arrayShow->clear();
    m_pageItemID.clear();
    m_pageTitle.clear();
    core::ConfigXmlDocument doc;
    doc.Parse(text);
    for (const core::XmlElement& root : doc.Select("/Items")) {
        m_pageItemID = root.GetAttributeStringValue("ID");
        m_pageTitle = root.GetAttributeStringValue("Title");
        if (m_pageItemID != kPageID) continue;
        setTitle(m_pageTitle);
        if (isViewLoaded()) ShowTitle();
        const double now = platform::DateNow();
        for (const core::XmlElement& item : root.Select("./Item")) {
            ZavBaseCollectionCellStruct feature;
            feature.itemID = item.GetAttributeStringValue("ID");
            feature.imageName = item.GetAttributeStringValue("Image");
            feature.image = GetZavSkinImg(feature.imageName);
            feature.title = item.GetAttributeStringValue("Title");
            feature.type = item.GetAttributeStringValue("Type");
            feature.runTag = item.GetAttributeStringValue("RunTag");
            feature.ishide = item.GetAttrbuteBoolValue("HideFlag");
            feature.runParam = item.GetAttributeStringValue("RunParam");
            feature.bHideRightTopButton = true;
            feature.bShowNew = IsNewFeature(feature.runParam, now);
            m_features.push_back(std::move(feature));
        }
        break;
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
