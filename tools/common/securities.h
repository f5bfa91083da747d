// The invented securities and industries that the tools share: the loopback
// server quotes every one of them, and the configuration pack names only
// them (fixed blocks, the seed self-selected list, the quote zones, the
// industry list), so every security the client is given at its first start
// has quotes on the loopback server.
//
// Names are invented ("样本..." stems with a number); the index codes are
// the markets' own codes with invented names. Each row carries its name in
// UTF-8 and in GBK (the quote wire's encoding), so that neither tool needs a
// text converter for it. The order is the market's order: the loopback
// server seeds each security's prices by its place in this list, so rows are
// only ever appended.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tools {

inline constexpr uint16_t kSetShenzhen = 0;
inline constexpr uint16_t kSetShanghai = 1;
inline constexpr uint16_t kSetHongKong = 31;

// Which group of the pack a security belongs to.
enum class PackGroup { kNone, kPackShanghai, kPackShenzhen };

struct SecurityRow {
    uint16_t market = 0;
    std::string code;
    std::string name;      // UTF-8
    std::string nameGbk;   // GBK bytes of the same name
    bool index = false;
    // 1-based number into Industries(); 0: the loopback server draws one
    // from its seed.
    uint32_t industry = 0;
    uint32_t listed = 0;  // listing date YYYYMMDD; 0 for indexes
    PackGroup group = PackGroup::kNone;
};

struct IndustryRow {
    uint32_t number;   // the number the quote records carry
    std::string id;    // the pack's industry id, "T0001"
    std::string code;  // the industry block's code, "BK0901"
    std::string name;  // UTF-8
};

// How many securities each market group of the pack has (6009NN and
// 0029NN, NN from 01).
inline constexpr int kPackGroupSize = 26;
inline constexpr uint32_t kIndustryCount = 20;

inline std::string NumberedText(const char* format, int n) {
    char text[32];
    std::snprintf(text, sizeof(text), format, n);
    return text;
}

inline const std::vector<IndustryRow>& Industries() {
    static const std::vector<IndustryRow> rows = [] {
        std::vector<IndustryRow> out;
        for (uint32_t i = 1; i <= kIndustryCount; ++i) {
            const int n = static_cast<int>(i);
            out.push_back({i, NumberedText("T%04d", n), NumberedText("BK09%02d", n),
                           NumberedText("样本行业%02d", n)});
        }
        return out;
    }();
    return rows;
}

// The pack's code of group member n (1-based).
inline std::string PackCode(PackGroup group, int n) {
    return NumberedText(group == PackGroup::kPackShanghai ? "6009%02d" : "0029%02d", n);
}

inline const std::vector<SecurityRow>& Securities() {
    static const std::vector<SecurityRow> rows = [] {
        // Name stems, UTF-8 and GBK.
        struct Stem {
            const char* utf8;
            const char* gbk;
        };
        const Stem kIndex{"样本指数", "\xD1\xF9\xB1\xBE\xD6\xB8\xCA\xFD"};
        const Stem kStock{"样本股份", "\xD1\xF9\xB1\xBE\xB9\xC9\xB7\xDD"};
        const Stem kHongKong{"样本港股", "\xD1\xF9\xB1\xBE\xB8\xDB\xB9\xC9"};
        const Stem kShanghai{"样本沪股", "\xD1\xF9\xB1\xBE\xBB\xA6\xB9\xC9"};
        const Stem kShenzhen{"样本深股", "\xD1\xF9\xB1\xBE\xC9\xEE\xB9\xC9"};

        std::vector<SecurityRow> out;
        auto add = [&](uint16_t market, std::string code, const Stem& stem, const std::string& n,
                       bool index) -> SecurityRow& {
            SecurityRow row;
            row.market = market;
            row.code = std::move(code);
            row.name = stem.utf8 + n;
            row.nameGbk = stem.gbk + n;
            row.index = index;
            out.push_back(std::move(row));
            return out.back();
        };
        add(kSetShanghai, "999999", kIndex, "1", true);
        add(kSetShenzhen, "399001", kIndex, "2", true);
        add(kSetShenzhen, "399006", kIndex, "3", true);
        // The broad market: listed on invented dates spread over 1991-2020.
        int n = 0;
        auto stock = [&](uint16_t market, int code) {
            ++n;
            SecurityRow& row =
                add(market, NumberedText("%06d", code), kStock, NumberedText("%03d", n), false);
            row.listed =
                static_cast<uint32_t>((1991 + n % 30) * 10000 + (1 + n % 12) * 100 + (1 + n % 28));
        };
        for (int i = 1; i <= 120; ++i) stock(kSetShanghai, 600000 + i);
        for (int i = 1; i <= 80; ++i) stock(kSetShenzhen, i);
        for (int i = 1; i <= 60; ++i) stock(kSetShenzhen, 300000 + i);
        for (int i = 1; i <= 40; ++i) {
            SecurityRow& row = add(kSetHongKong, NumberedText("%05d", i), kHongKong,
                                   NumberedText("%02d", i), false);
            row.listed = static_cast<uint32_t>((2000 + i % 20) * 10000 + 601);
        }
        // The pack's own securities, each in a fixed industry.
        for (PackGroup group : {PackGroup::kPackShanghai, PackGroup::kPackShenzhen}) {
            const bool shanghai = group == PackGroup::kPackShanghai;
            for (int i = 1; i <= kPackGroupSize; ++i) {
                SecurityRow& row =
                    add(shanghai ? kSetShanghai : kSetShenzhen, PackCode(group, i),
                        shanghai ? kShanghai : kShenzhen, NumberedText("%02d", i), false);
                row.industry = 1 + static_cast<uint32_t>(i - 1) % kIndustryCount;
                row.listed = static_cast<uint32_t>((shanghai ? 2010 : 2012) * 10000 +
                                                   (1 + i % 12) * 100 + (1 + i % 28));
                row.group = group;
            }
        }
        return out;
    }();
    return rows;
}

// The row of a market and code, or null.
inline const SecurityRow* FindSecurity(uint16_t market, const std::string& code) {
    for (const SecurityRow& row : Securities())
        if (row.market == market && row.code == code) return &row;
    return nullptr;
}

}  // namespace tools
