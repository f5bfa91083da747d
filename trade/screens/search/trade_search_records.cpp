#include "trade_search_records.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ix_common.h"

namespace trade {
namespace {

std::string Field(const IXCommon& ix, uint64_t field) {
    return ix.GetItemValue2(field, false, IXTextEncoding::kGb18030, 256).value_or("");
}

}  // namespace

std::vector<platform::Dictionary> HoldingRows(const platform::Dictionary& answer, int dictFlag) {
    std::vector<platform::Dictionary> rows;
    if (answer["ERR_CODE"].IntegerValue() != 0) return rows;
    IXCommon ix;
    if (!ix.ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue()) || ix.GetReturnNo() != 0)
        return rows;
    // Servers that leave the row count out are read until a row has no code.
    const int64_t total = ix.GetTotalReturn();
    for (int64_t row = 1;; ++row) {
        if (total > 0 && row > total) break;
        if (!ix.MoveToLine(uint64_t(row))) break;
        const std::string code = Field(ix, 140);
        if (total <= 0 && code.empty()) break;
        const double quantity = std::strtod(Field(ix, 201).c_str(), nullptr);
        if (!(quantity > 0)) continue;
        char shown[32];
        std::snprintf(shown, sizeof(shown), "%.0f", quantity);
        platform::Dictionary entry;
        if (!code.empty()) entry.Set("ZQCODE", code);
        const std::string name = Field(ix, 141);
        if (!name.empty()) entry.Set("ZQNAME", name);
        entry.Set("KMSL", std::string(shown));
        entry.Set("DICTFLAG", dictFlag);
        entry.Set("ZQSETCODE", -1);
        entry.Set("TARGET", 0);
        rows.push_back(std::move(entry));
    }
    return rows;
}

}  // namespace trade
