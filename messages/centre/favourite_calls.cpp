#include "favourite_calls.h"

#include <cstdlib>

#include "date_utils.h"
#include "session_mgr_protocol.h"
#include "social_text.h"

namespace messages {

std::string FirstCharacters(const std::string& text, size_t limit) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

std::string CollectTimeNow() { return shell::Date::now().stringCutSeconds(); }

std::optional<std::string> CollectQueryBody(const std::string& zavid, int32_t pos, int32_t count) {
    return shell::OneObjectBody(
        {{"ZAVID", zavid}, {"Pos", std::to_string(pos)}, {"Count", std::to_string(count)}});
}

std::optional<std::string> CollectAddBody(const std::string& zavid, const FavouriteItem& item) {
    return shell::OneObjectBody(
        {{"ZAVID", zavid},
         {"CollectType", item.collectType},
         {"Collect", item.collect},
         {"CollectTime", item.collectTime},
         {"Title", item.title},
         {"Abstract", FirstCharacters(item.abstract, kFavouriteAbstractLimit)},
         {"ReleaseTime", item.releaseTime}});
}

std::optional<std::string> CollectDeleteBody(const std::vector<std::string>& collectIDs) {
    std::string joined;
    for (size_t i = 0; i < collectIDs.size(); ++i) joined += (i ? "," : "") + collectIDs[i];
    return shell::OneObjectBody({{"CollectID", joined}});
}

std::optional<std::string> CollectIsExistBody(const std::string& zavid,
                                              const std::string& collectType,
                                              const std::string& collect) {
    return shell::OneObjectBody(
        {{"ZAVID", zavid}, {"CollectType", collectType}, {"Collect", collect}});
}

namespace {

size_t Items(const platform::Array& table, size_t element) {
    if (element >= table.size() || !table[element].IsArray()) return 0;
    return table[element].Count();
}

std::string Text(const platform::Array& table, size_t element, size_t item) {
    if (item >= Items(table, element)) return std::string();
    return table[element][item].StringValue();
}

// The summary row's return code: 0 means done.
bool ReturnCodeZero(const platform::Array& table) {
    if (Items(table, 0) == 0) return false;
    const platform::Value& code = table[0][size_t(0)];
    if (code.IsNumber()) return code.IntegerValue() == 0;
    if (!code.IsString()) return false;
    const std::string& t = code.String();
    char* end = nullptr;
    const long value = std::strtol(t.c_str(), &end, 10);
    return end != t.c_str() && value == 0;
}

}  // namespace

std::optional<std::vector<FavouriteRow>> ReadCollectQuery(const platform::Value& answer) {
    std::optional<platform::Array> table = shell::AnswerTable(answer);
    if (!table || table->size() < 3) return std::nullopt;
    std::vector<FavouriteRow> rows;
    for (size_t e = 3; e < table->size(); ++e) {
        if (Items(*table, e) < 8) continue;
        rows.push_back({Text(*table, e, 0), Text(*table, e, 2), Text(*table, e, 3),
                        Text(*table, e, 4), Text(*table, e, 5), Text(*table, e, 6)});
    }
    return rows;
}

std::optional<CollectAddResult> ReadCollectAdd(const platform::Value& answer) {
    std::optional<platform::Array> table = shell::AnswerTable(answer);
    if (!table || table->size() < 3 || Items(*table, 0) == 0) return std::nullopt;
    CollectAddResult result;
    result.added = ReturnCodeZero(*table);
    if (result.added && Items(*table, 3) > 0) result.collectID = Text(*table, 3, 0);
    return result;
}

std::optional<bool> ReadCollectDelete(const platform::Value& answer) {
    std::optional<platform::Array> table = shell::AnswerTable(answer);
    if (!table || table->empty() || Items(*table, 0) == 0) return std::nullopt;
    return ReturnCodeZero(*table);
}

std::optional<CollectExistResult> ReadCollectIsExist(const platform::Value& answer) {
    std::optional<platform::Array> table = shell::AnswerTable(answer);
    if (!table || table->size() < 4 || Items(*table, 3) < 2) return std::nullopt;
    return CollectExistResult{(*table)[3][size_t(0)].BoolValue(), Text(*table, 3, 1)};
}

int64_t FavouriteCalls::Query(int32_t pos, const SessionCallParamRef& cb) {
    const std::optional<std::string> body = CollectQueryBody(m_zavid, pos);
    if (!body) return 0;
    return m_bridge.CallKwLGBK(kCollectQuery, shell::GbkSafeText(*body), m_sessionType, cb);
}

int64_t FavouriteCalls::Add(const FavouriteItem& item, const SessionCallParamRef& cb) {
    const std::optional<std::string> body = CollectAddBody(m_zavid, item);
    if (!body) return 0;
    return m_bridge.CallKwLGBK(kCollectAdd, shell::GbkSafeText(*body), m_sessionType, cb);
}

int64_t FavouriteCalls::Delete(const std::vector<std::string>& collectIDs,
                               const SessionCallParamRef& cb) {
    const std::optional<std::string> body = CollectDeleteBody(collectIDs);
    if (!body) return 0;
    return m_bridge.CallKwL(kCollectDelete, *body, m_sessionType, cb);
}

int64_t FavouriteCalls::IsExist(const std::string& collectType, const std::string& collect,
                                const SessionCallParamRef& cb) {
    const std::optional<std::string> body = CollectIsExistBody(m_zavid, collectType, collect);
    if (!body) return 0;
    return m_bridge.CallKwLGBK(kCollectIsExist, shell::GbkSafeText(*body), m_sessionType, cb);
}

}  // namespace messages
