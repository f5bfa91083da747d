#include "position_records.h"

#include <cstdlib>

#include "ixcommon/ix_common.h"

namespace trade {
namespace {

// The field ids of a column's list: one or two numbers above 0 joined by
// "/", each a whole decimal number; none when the list is not of that form.
std::vector<int64_t> PositionFieldIds(const std::string& spec) {
    std::vector<int64_t> ids;
    size_t start = 0;
    while (start <= spec.size()) {
        const size_t slash = spec.find('/', start);
        const std::string part =
            spec.substr(start, slash == std::string::npos ? spec.npos : slash - start);
        char* end = nullptr;
        const long long id = std::strtoll(part.c_str(), &end, 10);
        if (part.empty() || end != part.c_str() + part.size() || id <= 0) return {};
        ids.push_back(id);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return ids.size() <= 2 ? ids : std::vector<int64_t>{};
}

}  // namespace

PositionAnswer ReadPositionAnswer(const platform::Value& answer) {
    PositionAnswer out;
    IXCommon reply;
    if (answer["ERR_CODE"].IntegerValue() != 0 ||
        !reply.ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue()) ||
        reply.GetReturnNo() != 0) {
        out.error = answer["ERR_INFO"].StringValue();
        if (out.error.empty()) out.error = reply.GetErrInfo(IXTextEncoding::kGb18030).value_or("");
        return out;
    }
    out.ok = true;
    const int64_t fields = reply.GetFieldNum();
    const int64_t total = reply.GetTotalReturn();
    for (int64_t line = 1; line <= total; ++line) {
        if (!reply.MoveToLine(uint64_t(line))) break;
        platform::Dictionary row;
        for (int64_t c = 0; c < fields; ++c) {
            const int64_t id = reply.GetFieldIDAt(uint64_t(c));
            std::optional<std::string> value =
                reply.GetItemValue2(uint64_t(id), false, IXTextEncoding::kGb18030, 256);
            if (id > 0 && value) row.Set(std::to_string(id), platform::Value(*value));
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::vector<PositionPage> ParsePositionColumnSets(const platform::Value& sets) {
    std::vector<PositionPage> pages;
    if (!sets.IsArray()) return pages;
    for (const platform::Value& pageValue : sets.Elements()) {
        PositionPage page;
        if (pageValue.IsArray()) {
            for (const platform::Value& columnValue : pageValue.Elements()) {
                if (!columnValue.IsDictionary() || columnValue.Dict().Size() != 1) continue;
                const auto& [spec, title] = columnValue.Dict().At(0);
                PositionColumn column{PositionFieldIds(spec), title.StringValue()};
                if (!column.fields.empty()) page.push_back(std::move(column));
            }
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<PositionPage> DefaultPositionColumns() {
    return {{{{141, 140}, "名称/代码"},
             {{200, 201}, "持仓/可卖"},
             {{204, 230}, "盈亏/比例"},
             {{205, 949}, "市值/现价"}}};
}

std::optional<uint32_t> PositionFunctionNumber(std::string_view function) {
    const int64_t number = platform::TextIntegerValue(function);
    if (number <= 0 || number > int64_t(UINT32_MAX)) return std::nullopt;
    return uint32_t(number);
}

int ProfitSign(std::string_view text) {
    const double amount = platform::TextDoubleValue(text);
    return amount > 0 ? 1 : amount < 0 ? -1 : 0;
}

}  // namespace trade
