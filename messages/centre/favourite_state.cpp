#include "favourite_state.h"

#include "article_share.h"
#include "frame_theme.h"
#include "zav_service_locator.h"

namespace messages {

namespace {

// A failed call's reply: the server's reason as a notice.
std::optional<FavouriteReply> ErrorOf(const platform::Value& answer) {
    if (answer["ERR_CODE"].IntegerValue() == 0) return std::nullopt;
    return FavouriteReply{answer["ERR_INFO"].StringValue(), {}, false};
}

}  // namespace

FavouriteReply FavouriteState::OnExist(const platform::Value& answer) {
    if (std::optional<FavouriteReply> error = ErrorOf(answer)) return *error;
    const std::optional<CollectExistResult> found = ReadCollectIsExist(answer);
    if (!found) return {};
    m_isFav = found->exists;
    m_collectID = found->collectID;
    return {{}, {}, true};
}

FavouriteReply FavouriteState::OnAdd(const platform::Value& answer, NotAddedAlert notAdded) {
    if (std::optional<FavouriteReply> error = ErrorOf(answer)) return *error;
    // An answer without data changes nothing; data that is no table text is
    // a failed add.
    if (answer["KEY_DATA"].StringValue().empty()) return {{}, {}, true};
    const std::optional<CollectAddResult> added = ReadCollectAdd(answer);
    if (!added) return {{}, "收藏失败，请重试!", false};
    if (!added->added) {
        return {{},
                notAdded == NotAddedAlert::kAlreadyThere ? "已收藏过该文章!" : "收藏失败，请重试!",
                false};
    }
    if (!added->collectID.empty()) m_collectID = added->collectID;
    m_isFav = true;
    return {"收藏成功", {}, true};
}

FavouriteReply FavouriteState::OnDelete(const platform::Value& answer) {
    if (std::optional<FavouriteReply> error = ErrorOf(answer)) return *error;
    const std::optional<bool> deleted = ReadCollectDelete(answer);
    if (!deleted || !*deleted) return {};
    m_collectID.clear();
    m_isFav = false;
    return {"已取消收藏", {}, true};
}

std::optional<FavouriteCalls> UserFavouriteCalls(shell::ZavServiceLocator& locator) {
    SessionMgrProtocol* bridge = locator.GetSessionMgr();
    if (bridge == nullptr) return std::nullopt;
    return FavouriteCalls(*bridge, locator.ctrlSetting().sessionType,
                          locator.GetZavUserInfo()->m_zavid);
}

void ShowFavouriteReply(const FavouriteReply& reply, shell::ZavServiceLocator& locator,
                        const std::function<void()>& reload) {
    if (reply.notice) locator.ShowStatusBarNotification(shell::DisplayText(*reply.notice));
    if (!reply.alert.empty()) ArticleAlert(reply.alert);
    if (reply.reload && reload) reload();
}

}  // namespace messages
