// The message detail page's menu: its rows, the text size, sharing through
// the share service and the share recorder, and the favourite on the server.
#include "zav_message_detail_extend_view_controller.h"

#include "answer_record.h"
#include "app_icon.h"
#include "article_menu.h"
#include "article_share.h"
#include "favourite_state.h"
#include "frame_theme.h"
#include "json/value_json.h"
#include "nav_bar_kit.h"
#include "session_mgr_protocol.h"
#include "social_text.h"
#include "zav_message_content.h"
#include "zav_service_locator.h"
#include "zav_zx_detail_view_controller.h"

namespace messages {

namespace {

constexpr char kShareService[] = "SHARE:shareinsert";

const ArticleItem* RowOf(const std::string& itemID) { return ArticleItemOf(itemID, {"XXMORE_"}); }

}  // namespace

std::optional<std::string> ShareInsertBody(const std::string& title, const std::string& date,
                                           const std::vector<std::string>& images,
                                           const std::string& content, int channel) {
    std::string pictures;
    for (size_t i = 0; i < images.size(); ++i) pictures += (i ? "," : "") + images[i];
    return shell::OneObjectBody(
        {{"share_type", "1"},
         {"share_content", title + "&" + date + "&" + pictures + "&" + content},
         {"share_channel", std::to_string(channel)},
         {"share_comment", ""},
         {"share_date", ""}});
}

ZavMessageDetailExtendViewController::ZavMessageDetailExtendViewController(
    shell::ZavServiceLocator& appDelegate, std::vector<std::string> menuItems)
    : ZavMessageDetailViewController(appDelegate), m_dropDownDataArray(std::move(menuItems)) {
    m_bZXContentBigSize = m_appDelegate.ctrlSetting().showBigSize;
}

ZavMessageDetailExtendViewController::~ZavMessageDetailExtendViewController() = default;

SessionCallParamRef ZavMessageDetailExtendViewController::Record(
    void (ZavMessageDetailExtendViewController::*op)(const platform::Value&,
                                                     const platform::Value&),
    platform::Value param) {
    // The record keeps the page until the answer came, as the bridge does.
    std::shared_ptr<ZavMessageDetailExtendViewController> self(shared_from_this(), this);
    return AnswerRecord([self, op](const platform::Value& answer,
                                   const platform::Value& p) { ((*self).*op)(answer, p); },
                        std::move(param));
}

void ZavMessageDetailExtendViewController::viewDidLoad() {
    ZavMessageDetailViewController::viewDidLoad();
    initFav();
    m_menu = std::make_unique<ArticleMenu>(
        m_appDelegate,
        ItemMenuSource(
            *this, [this]() -> const std::vector<std::string>& { return m_dropDownDataArray; },
            RowOf));
    m_menu->Build(*view());
    navigationItem().rightBarButtonItem = shell::navitem::BarItemWithView(m_menu->moreButton());
    // Applied at the end of the template's loading.
    setIsShowBigFont(m_bZXContentBigSize);
}

void ZavMessageDetailExtendViewController::viewDidAppear(bool animated) {
    ZavMessageDetailViewController::viewDidAppear(animated);
    // Another page may have changed the client-wide size meanwhile.
    m_bZXContentBigSize = m_appDelegate.ctrlSetting().showBigSize;
    setIsShowBigFont(m_bZXContentBigSize);
    ReloadMenu();
}

std::string ZavMessageDetailExtendViewController::RowLabel(const std::string& itemID) const {
    const ArticleItem* row = RowOf(itemID);
    return row ? ArticleItemLabel(*row, m_bZXContentBigSize, m_favourite.isFav()) : std::string();
}

void ZavMessageDetailExtendViewController::ReloadMenu() {
    if (m_menu) m_menu->Reload();
}

void ZavMessageDetailExtendViewController::ChooseRow(int index) {
    if (index >= 0 && size_t(index) < m_dropDownDataArray.size())
        RunAction(m_dropDownDataArray[size_t(index)]);
    if (m_menu) m_menu->TapMore();
    ReloadMenu();
}

void ZavMessageDetailExtendViewController::RunAction(const std::string& itemID) {
    if (const ArticleItem* row = RowOf(itemID)) RunArticleAction(*this, row->action);
}

void ZavMessageDetailExtendViewController::btnMoreClick() {
    if (m_menu) m_menu->Toggle(*view());
}

void ZavMessageDetailExtendViewController::bthBackgroundClick() {
    if (m_menu) m_menu->TapMore();
}

void ZavMessageDetailExtendViewController::OnbtnSetfontClick() {
    shell::ControllerCustomSetting& settings = m_appDelegate.ctrlSetting();
    m_bZXContentBigSize = !m_bZXContentBigSize;
    settings.showBigSize = m_bZXContentBigSize;
    setIsShowBigFont(m_bZXContentBigSize);
    ReloadMenu();
    settings.flush();
}

void ZavMessageDetailExtendViewController::Notice(const std::string& text) const {
    m_appDelegate.ShowStatusBarNotification(shell::DisplayText(text));
}

void ZavMessageDetailExtendViewController::shareDataSend(int channel) {
    if (!ShareCheck(!webTitle.empty())) return;
    SessionMgrProtocol* bridge = m_appDelegate.GetSessionMgr();
    const std::optional<std::string> body =
        ShareInsertBody(webTitle, webDate, imageUrl(), webContent, channel);
    if (bridge == nullptr || !body) return;
    bridge->CallKwLGBK(kShareService, *body, m_appDelegate.ctrlSetting().sessionType,
                       Record(&ZavMessageDetailExtendViewController::OnShareRecive,
                              platform::Array{platform::Value(std::to_string(channel))}));
}

void ZavMessageDetailExtendViewController::OnShareRecive(const platform::Value& answer,
                                                         const platform::Value& param) {
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        Notice(answer["ERR_INFO"].StringValue());
        return;
    }
    if (answer["KEY_DATA"].StringValue().empty()) return;
    const std::string link = SharedPageLink(answer);
    if (link.empty()) {
        ArticleAlert("数据获取失败");
        return;
    }
    const std::string channelText =
        param.IsArray() && param.Count() > 0 ? param[size_t(0)].StringValue() : std::string();
    if (channelText.empty()) return;
    const int channel = std::atoi(channelText.c_str());
    platform::ShareIntent intent;
    intent.title = webTitle;
    intent.description = webAbstract;
    intent.url = link;
    switch (ShareChannel(channel)) {
        case ShareChannel::kQQ:
            intent.target = kShareQQ;
            intent.image = shell::AppIconPng();
            break;
        case ShareChannel::kQZone:
            intent.target = kShareQZone;
            intent.image = shell::AppIconPng();
            break;
        case ShareChannel::kWeChat:
            intent.target = kShareWeChat;
            break;
        case ShareChannel::kWeChatMoments:
            intent.target = kShareWeChatMoments;
            break;
        case ShareChannel::kWeibo:
            intent.target = kShareWeibo;
            intent.text = webTitle;
            intent.image = shell::AppIconPng();
            break;
        default:
            return;
    }
    RecordShare(m_appDelegate, intent);
}

void ZavMessageDetailExtendViewController::initFav() {
    if (std::optional<FavouriteCalls> calls = UserFavouriteCalls(m_appDelegate))
        calls->IsExist(kCollectMessage, messageID,
                       Record(&ZavMessageDetailExtendViewController::OnInitFavRecive));
}

void ZavMessageDetailExtendViewController::ShowReply(const FavouriteReply& reply) {
    ShowFavouriteReply(reply, m_appDelegate, [this] { ReloadMenu(); });
}

void ZavMessageDetailExtendViewController::OnInitFavRecive(const platform::Value& answer,
                                                           const platform::Value&) {
    ShowReply(m_favourite.OnExist(answer));
}

void ZavMessageDetailExtendViewController::OnbtnShare2Favorate() {
    std::optional<FavouriteCalls> calls = UserFavouriteCalls(m_appDelegate);
    if (!calls) return;
    if (m_favourite.isFav()) {
        if (m_favourite.CanDelete())
            calls->Delete({m_favourite.collectID()},
                          Record(&ZavMessageDetailExtendViewController::OnDeleMessageRecive));
        return;
    }
    FavouriteItem item{kCollectMessage, messageID,   CollectTimeNow(),
                       webTitle,        webAbstract, webTime};
    calls->Add(item, Record(&ZavMessageDetailExtendViewController::OnFavRecive));
}

void ZavMessageDetailExtendViewController::OnFavRecive(const platform::Value& answer,
                                                       const platform::Value&) {
    ShowReply(m_favourite.OnAdd(answer, NotAddedAlert::kAlreadyThere));
}

void ZavMessageDetailExtendViewController::OnDeleMessageRecive(const platform::Value& answer,
                                                               const platform::Value&) {
    ShowReply(m_favourite.OnDelete(answer));
}

}  // namespace messages
