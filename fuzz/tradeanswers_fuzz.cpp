// The trade layer's and the trade screens' answer readers on any text: the
// first byte picks the reader, the second its options, the rest is the
// answer's "KEY_DATA" (the answer succeeded unless an option says not):
//   0 the login answer's customer and fund accounts and 1 the shareholder
//     accounts, each from the dataset as the login reads it;
//   2 the order data manager's answers (the quote, the holdings for the
//     most to sell, the pre-query and the most to buy), on a new manager of
//     the side and security kind the options give;
//   3 the trade search's holdings rows, 4 the position list's rows with
//     the sign of their profit cells;
//   5 the order book's quote answer, whose "KEY_DATA" is the text read as
//     JSON (or the text itself when it does not read);
//   6 the broker's credit-buy list file.
// No reader may read past the answer, and none may make more rows than the
// answer has lines.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "credit_buy_list.h"
#include "ix_common.h"
#include "json/value_json.h"
#include "order_book_level.h"
#include "position_records.h"
#include "stock_order_manager.h"
#include "trade_account_registry.h"
#include "trade_login.h"
#include "trade_search_records.h"

namespace {

void Check(bool holds) {
    if (!holds) abort();
}

// Every row of a dataset takes at least its line end (a CR, an LF or both).
size_t MostLines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n' || c == '\r' ? 1 : 0;
    return n + 1;
}

platform::Value Answer(const std::string& keyData, bool refused) {
    return platform::Value(platform::Dictionary{{"ERR_CODE", platform::Value(refused ? -1 : 0)},
                                                {"ERR_INFO", platform::Value("refused")},
                                                {"KEY_DATA", platform::Value(keyData)}});
}

// The codes the manager may be showing: the loopback server's Shanghai
// and Shenzhen shares, a Hong Kong share and none.
const char* const kCodes[] = {"600001", "000001", "00700", ""};

void ManagerAnswers(const platform::Value& answer, uint8_t option) {
    static trade::TradeAccountRegistry registry;
    std::shared_ptr<trade::ZavAStockManager> manager = trade::ZavAStockManager::Create(registry);
    manager->vtype = (option & 1) != 0 ? 1 : 2;
    const int32_t kinds[] = {trade::kKindStock, trade::kKindHongKong, trade::kKindBond,
                             trade::kKindBondWithRate};
    manager->stype_h = kinds[(option >> 1) % 4];
    manager->sttype = (option >> 3) % 8;
    manager->code = kCodes[(option >> 6) % 4];
    manager->OnGetZQXXData(answer, platform::Value());
    manager->OnGetZQXXCX(answer, platform::Value());
    manager->OnReceiveGetData(answer, platform::Value());
    manager->OnGetZQXXMRMAX(answer, platform::Value());
    if (std::shared_ptr<IXCommon> reply = trade::ZavAStockManager::ReadAnswer(answer))
        for (bool row = reply->MoveToFirst(); row; row = reply->MoveNext())
            (void)trade::ZavAStockManager::Field(*reply, 140);
    manager->cleandata();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t option = data[1];
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    switch (data[0] % 7) {
        case 0:
        case 1: {
            IXCommon ix;
            if (!ix.ReadInitHttp5XStr("0", text) || ix.GetReturnNo() != 0) break;
            const size_t rows = data[0] % 7 == 0 ? trade::ReadLoginAccounts(ix).size()
                                                 : trade::ReadShareholderAccounts(ix).size();
            Check(rows <= MostLines(text));
            break;
        }
        case 2:
            ManagerAnswers(Answer(text, (option & 0x20) != 0), option);
            break;
        case 3: {
            const platform::Value answer = Answer(text, (option & 1) != 0);
            Check(trade::HoldingRows(answer.Dict(), option >> 1).size() <= MostLines(text));
            break;
        }
        case 4: {
            const trade::PositionAnswer read = trade::ReadPositionAnswer(Answer(text, option & 1));
            Check(read.rows.size() <= MostLines(text));
            Check(read.ok || read.rows.empty());
            for (const platform::Dictionary& row : read.rows)
                Check(std::abs(trade::ProfitSign(row["204"].StringValue())) <= 1);
            break;
        }
        case 5: {
            std::optional<platform::Value> json = platform::ReadJson(text);
            const platform::Value keyData = json ? std::move(*json) : platform::Value(text);
            const trade::OrderBookLevels book = trade::MakeOrderBook();
            if (!trade::ReadBookAnswer(book, keyData))
                for (const auto& level : book)
                    Check(level->sellContractPrice == 0 && level->buyContractPrice == 0);
            break;
        }
        default:
            for (const platform::Dictionary& entry : trade::ReadCreditBuyList(text))
                (void)trade::MarketFromCode(entry["ZQCODE"].StringValue());
            break;
    }
    return 0;
}
