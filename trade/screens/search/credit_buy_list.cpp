#include "credit_buy_list.h"

#include "json/value_json.h"

namespace trade {
namespace {

constexpr uint64_t kCodeField = 140;
constexpr uint64_t kNameField = 141;
constexpr uint64_t kMarketField = 125;

// A column's field number: a number or a decimal text.
std::optional<uint64_t> FieldNumber(const platform::Value& column) {
    if (!column.IsArray() || column.Elements().empty()) return std::nullopt;
    const platform::Value& first = column.Elements().front();
    if (first.IsNumber()) return uint64_t(first.IntegerValue());
    if (!first.IsString()) return std::nullopt;
    const std::string text = first.StringValue();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(text);
}

// The cell of a row, as text; nothing when the row is shorter.
std::optional<std::string> Cell(const platform::Value& row, std::optional<size_t> column) {
    if (!column || !row.IsArray() || *column >= row.Elements().size()) return std::nullopt;
    const platform::Value& v = row.Elements()[*column];
    if (v.IsString()) return v.StringValue();
    if (v.IsNumber()) return std::to_string(v.IntegerValue());
    return std::string();
}

}  // namespace

std::string CreditBuyListFile(unsigned listKind, uint64_t brokerId) {
    const char* file = listKind == 1 ? "xyjydbpcx.json" : listKind == 2 ? "xyjyptcx.json" : nullptr;
    if (file == nullptr) return {};
    return "home/webApp/app/jydata/data" + std::to_string(brokerId) + "/" + file;
}

int MarketFromCode(std::string_view code) {
    if (code.empty()) return -1;
    switch (code.front()) {
        case '0':
        case '1':
        case '3':
            return 0;
        case '5':
        case '6':
            return 1;
        default:
            return -1;
    }
}

std::vector<platform::Dictionary> ReadCreditBuyList(std::string_view json) {
    std::vector<platform::Dictionary> out;
    const std::optional<platform::Value> root = platform::ReadJson(json);
    if (!root || !root->IsArray() || root->Elements().size() < 4) return out;
    const platform::Array& items = root->Elements();
    std::optional<size_t> code, name, market;
    if (items[2].IsArray()) {
        const platform::Array& columns = items[2].Elements();
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::optional<uint64_t> field = FieldNumber(columns[i]);
            if (field == kCodeField) code = i;
            if (field == kNameField) name = i;
            if (field == kMarketField) market = i;
        }
    }
    if (!code || !name) return out;
    for (size_t r = 3; r < items.size(); ++r) {
        const std::optional<std::string> zqcode = Cell(items[r], code);
        const std::optional<std::string> zqname = Cell(items[r], name);
        if (!zqcode || zqcode->empty() || !zqname || zqname->empty()) continue;
        int setcode = MarketFromCode(*zqcode);
        if (market) {
            // A row too short for the market column counts as an empty cell.
            const std::optional<std::string> cell = Cell(items[r], market);
            setcode = cell && !cell->empty() ? int(platform::TextIntegerValue(*cell)) : -1;
        }
        out.push_back(
            platform::Dictionary{{"ZQCODE", *zqcode}, {"ZQSETCODE", setcode}, {"ZQNAME", *zqname}});
    }
    return out;
}

std::vector<size_t> MatchingEntries(const std::vector<platform::Dictionary>& entries,
                                    std::string_view text) {
    std::vector<size_t> out;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]["ZQCODE"].StringValue().find(text) != std::string::npos) out.push_back(i);
    return out;
}

}  // namespace trade
