// One page's favourite on the server (a news article or a message): whether
// it is in the user's favourites and the record ID that removes it, the
// reading of the existence check's, the add's and the delete's answers, and
// what the page shows after each.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "favourite_calls.h"
#include "value/value.h"

namespace shell {
class ZavServiceLocator;
}

namespace messages {

// What a page shows after a favourite answer.
struct FavouriteReply {
    std::optional<std::string> notice;  // a status-bar notice
    std::string alert;                  // an alert titled "提示"; empty: none
    bool reload = false;                // the menu is drawn again (its favourite row's label)
};

// How an add answer whose summary row is not 0 is told: the message pages
// say the item was there already, the news pages that the add failed.
enum class NotAddedAlert { kAlreadyThere, kFailed };

class FavouriteState {
public:
    bool isFav() const { return m_isFav; }
    const std::string& collectID() const { return m_collectID; }
    // A tap on the row removes the favourite; a favourite known without its
    // record ID cannot be removed (nothing is sent).
    bool CanDelete() const { return m_isFav && !m_collectID.empty(); }

    // The existence check's answer.
    FavouriteReply OnExist(const platform::Value& answer);
    // The add's answer.
    FavouriteReply OnAdd(const platform::Value& answer, NotAddedAlert notAdded);
    // The delete's answer.
    FavouriteReply OnDelete(const platform::Value& answer);

private:
    bool m_isFav = false;
    std::string m_collectID;
};

// The calls of the logged-in user on the client's session; nothing while
// the client has no session bridge.
std::optional<FavouriteCalls> UserFavouriteCalls(shell::ZavServiceLocator& locator);

// Shows the reply on the page: the notice, the alert, then the reload.
void ShowFavouriteReply(const FavouriteReply& reply, shell::ZavServiceLocator& locator,
                        const std::function<void()>& reload);

}  // namespace messages
