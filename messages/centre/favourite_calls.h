// The one-account user's favourites on the server (news articles and
// messages in the user's cloud collection): the bodies of the four calls,
// written by the JSON writer so a quote or backslash in a title stays
// inside its string, how they are sent, and the reading of their answers
// (row tables: element 0 the summary row, data rows from element 3).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session_call_param.h"
#include "value/value.h"

class SessionMgrProtocol;

namespace messages {

inline constexpr char kCollectQuery[] = "ZXG.CLOUD_COLLECT_QUERY";
inline constexpr char kCollectAdd[] = "ZXG.CLOUD_COLLECT_ADD";
inline constexpr char kCollectDelete[] = "ZXG.CLOUD_COLLECT_DELETE";
inline constexpr char kCollectIsExist[] = "ZXG.CLOUD_COLLECT_ISEXIST";

// Kinds of favourite ("CollectType").
inline constexpr char kCollectNews[] = "1";
inline constexpr char kCollectMessage[] = "2";

// Favourites pages hold 20.
inline constexpr int32_t kFavouritePageSize = 20;
// The longest abstract sent, in characters.
inline constexpr size_t kFavouriteAbstractLimit = 100;

// What an add stores.
struct FavouriteItem {
    std::string collectType;  // "1" or "2"
    std::string collect;      // the article's URL or the message ID
    std::string collectTime;  // "yyyy-MM-dd HH:mm", local time
    std::string title;
    std::string abstract;  // cut to its first 100 characters when longer
    std::string releaseTime;
};

// The text's first `limit` characters (whole UTF-8 characters; the text as
// it is when not longer).
std::string FirstCharacters(const std::string& text, size_t limit);
// The present local time (from the clock seam) as "yyyy-MM-dd HH:mm".
std::string CollectTimeNow();

// The bodies; nothing when a value is not valid UTF-8.
std::optional<std::string> CollectQueryBody(const std::string& zavid, int32_t pos,
                                            int32_t count = kFavouritePageSize);
std::optional<std::string> CollectAddBody(const std::string& zavid, const FavouriteItem& item);
// One object whose "CollectID" holds the IDs joined by "," (no blanks).
std::optional<std::string> CollectDeleteBody(const std::vector<std::string>& collectIDs);
std::optional<std::string> CollectIsExistBody(const std::string& zavid,
                                              const std::string& collectType,
                                              const std::string& collect);

// One favourite of a query answer.
struct FavouriteRow {
    std::string collectID;    // item 0
    std::string collectType;  // item 2
    std::string collect;      // item 3
    std::string time;         // item 4, "yyyy-MM-dd HH:mm:ss" as received
    std::string title;        // item 5
    std::string abstract;     // item 6
};

// The query answer's favourites (rows of fewer than eight items skipped);
// nothing when "KEY_DATA" is not a table of at least three elements.
std::optional<std::vector<FavouriteRow>> ReadCollectQuery(const platform::Value& answer);

struct CollectAddResult {
    bool added = false;
    // The new record ID, when the answer gave one.
    std::string collectID;
};
// Nothing when the table has fewer than three elements or an empty
// element 0.
std::optional<CollectAddResult> ReadCollectAdd(const platform::Value& answer);
// Whether the delete was done; nothing when the table is empty or its
// element 0 is.
std::optional<bool> ReadCollectDelete(const platform::Value& answer);

struct CollectExistResult {
    bool exists = false;
    std::string collectID;
};
// Nothing unless the table has four elements and element 3 two items.
std::optional<CollectExistResult> ReadCollectIsExist(const platform::Value& answer);

// Sends the calls on a session of the bridge: query, add and existence
// check in GBK, the delete in UTF-8. Each returns the bridge's result (0:
// nothing was sent, as when a body cannot be written).
class FavouriteCalls {
public:
    FavouriteCalls(SessionMgrProtocol& bridge, int32_t sessionType, std::string zavid)
        : m_bridge(bridge), m_sessionType(sessionType), m_zavid(std::move(zavid)) {}

    int64_t Query(int32_t pos, const SessionCallParamRef& cb);
    int64_t Add(const FavouriteItem& item, const SessionCallParamRef& cb);
    int64_t Delete(const std::vector<std::string>& collectIDs, const SessionCallParamRef& cb);
    int64_t IsExist(const std::string& collectType, const std::string& collect,
                    const SessionCallParamRef& cb);

private:
    SessionMgrProtocol& m_bridge;
    int32_t m_sessionType;
    std::string m_zavid;
};

}  // namespace messages
