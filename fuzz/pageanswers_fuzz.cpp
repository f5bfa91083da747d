// The quote pages' and the order entry's answer readers on any bytes: the
// first byte picks the reader (the overview's ranking tiles, the stock
// page's information text, the symbol search and the futures list, the
// order answer), the next bytes its options, the rest is the answer. A
// ranking tile gets no more rows than it asked for.
#include <cstdint>
#include <string>

#include "order_placement.h"
#include "ranking_tile_answers.h"
#include "search_records.h"
#include "stock_page_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    const uint8_t pick = data[0];
    const uint32_t mask = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 |
                          uint32_t(data[4] & 0x7F) << 24;
    const uint8_t option = data[5];
    const platform::Data answer(data + 6, data + size);
    switch (pick % 5) {
        case 0: {
            const int rows = option % 32;
            const auto kind = static_cast<quotes::GgAnswerKind>((pick / 5) % 4);
            if (quotes::ReadGgAnswer(answer, mask, kind, (option >> 5) % 8, rows).size() >
                size_t(rows))
                __builtin_trap();
            break;
        }
        case 1:
            (void)quotes::ReadInfoTextAnswer(answer);
            break;
        case 2:
            (void)quotes::ParseSymbolSearchAnswer(answer, (option & 1) != 0);
            break;
        case 3:
            (void)quotes::ParseFuturesListAnswer(answer, (option & 1) != 0);
            break;
        default: {
            const platform::Value reply(platform::Dictionary{
                {"ERR_CODE", platform::Value(0)},
                {"KEY_DATA", platform::Value(std::string(answer.begin(), answer.end()))}});
            (void)trade::order::ReadOrderAnswer(reply);
            break;
        }
    }
    return 0;
}
