#include "order_validation.h"

namespace trade::order {

namespace {

constexpr const char* kTitle = "提示";
constexpr const char* kButton = "取消";

Refusal Make(std::string message) { return Refusal{kTitle, std::move(message), kButton}; }

Refusal EmptyOrZero(bool buy) {
    return Make(buy ? "买入价格,数量不能为空或者0!" : "卖出价格,数量不能为空或者0!");
}

}  // namespace

std::optional<int64_t> ParseMillis(std::string_view text) {
    if (text.empty() || text.size() > 15) return std::nullopt;
    int64_t whole = 0;
    int64_t fraction = 0;
    int decimals = 0;
    bool point = false;
    bool digits = false;
    for (char c : text) {
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digits = true;
        if (point) {
            if (++decimals > 3) return std::nullopt;
            fraction = fraction * 10 + (c - '0');
        } else {
            whole = whole * 10 + (c - '0');
        }
    }
    if (!digits) return std::nullopt;
    for (; decimals < 3; ++decimals) fraction *= 10;
    return whole * 1000 + fraction;
}

std::optional<int64_t> ParseWhole(std::string_view text) {
    if (text.empty() || text.size() > 15) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<Refusal> CheckOrderEntry(const EntryToCheck& entry) {
    if (!entry.hasSecurity) return Make("请点击左上方搜索框查询股票或者下方持仓选择买卖股票");

    if (!entry.marketPrice) {
        const std::optional<int64_t> price = ParseMillis(entry.priceText);
        // A price typed that is no number ("17.1.2", "1e3") is not empty:
        // the refusal says what is wrong with it.
        if (!price && !entry.priceText.empty())
            return Make(entry.buy ? "请输入正确的买入价格!" : "请输入正确的卖出价格!");
        if (!price || *price <= 0) return EmptyOrZero(entry.buy);
        const std::optional<int64_t> tick = ParseMillis(entry.tick);
        if (tick && *tick > 0 && *price % *tick != 0)
            return Make("委托价格须为最小变动价位" + entry.tick + "的整数倍!");
    }

    const std::optional<int64_t> quantity = ParseWhole(entry.quantityText);
    if (!quantity || *quantity <= 0) return EmptyOrZero(entry.buy);
    const std::optional<int64_t> lot = ParseWhole(entry.lot);
    // Sells may end in an odd lot (the rest of a position); buys may not.
    if (entry.buy && lot && *lot > 1 && *quantity % *lot != 0)
        return Make("买入数量须为" + entry.lot + "的整数倍!");
    return std::nullopt;
}

}  // namespace trade::order
