// The loopback server's simulated account over trade calls of any content:
// each input is a few calls "<function, 16 bits> <text length, 8 bits>
// <text>" made on a fresh account at a fixed trading-day morning; in the
// text "$S" and "$Z" stand for a Shanghai and a Shenzhen security of the
// market, "$U" and "$L" for the Shanghai one's price limits, so that orders
// can reach the market (a buy at the upper limit fills, one at the lower
// waits to be cancelled). Every call must be answered
// without reading outside what it was given, and what the account then
// keeps in its file must read back as the same account: nothing a call
// carries may break the file's lines or fields.
#include <stdlib.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "clock.h"
#include "loopback/market_model.h"
#include "loopback/trade_sim.h"

namespace {

// 2026-12-15 10:00 in UTC+8, a Tuesday: the market trades.
constexpr int64_t kMorningMillis = 1797300000000LL;
constexpr size_t kMostCalls = 8;

void Check(bool holds) {
    if (!holds) abort();
}

std::string& FolderPath() {
    static std::string folder;
    return folder;
}

void RemoveFolder() {
    std::error_code error;
    if (!FolderPath().empty()) std::filesystem::remove_all(FolderPath(), error);
}

struct Market {
    Market() {
        setenv("TZ", "CST-8", 1);
        tzset();
        for (const loopback::Security& s : model.securities()) {
            if (s.index) continue;
            if (s.market == loopback::kMarketShanghai && shanghai.empty()) shanghai = s.code;
            if (s.market == loopback::kMarketShenzhen && shenzhen.empty()) shenzhen = s.code;
        }
        char szTemplate[] = "/tmp/simfuzz-XXXXXX";
        if (mkdtemp(szTemplate) == nullptr) abort();
        FolderPath() = szTemplate;
        atexit(RemoveFolder);
    }
    loopback::MarketModel model{7};
    std::string shanghai, shenzhen;
};

// The text with the stand-ins replaced.
std::string Expand(const std::string& text, const Market& market, const std::string& up,
                   const std::string& down) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const std::string* stand = next == 'S'   ? &market.shanghai
                                   : next == 'Z' ? &market.shenzhen
                                   : next == 'U' ? &up
                                   : next == 'L' ? &down
                                                 : nullptr;
        if (text[i] == '$' && stand != nullptr) {
            out += *stand;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static Market market;
    clib::ManualClock clock(kMorningMillis);
    clib::ScopedClock scoped(&clock);

    // A fresh data folder and account for every input.
    RemoveFolder();
    std::filesystem::create_directories(FolderPath());
    loopback::TradeSimConfig config;
    config.data_folder = FolderPath();
    loopback::TradeSim sim(config, market.model);
    Check(sim.Load());
    std::string up, down;
    if (const auto quote = sim.Market()(market.shanghai, loopback::kSimShanghai)) {
        up = loopback::SimMoney(quote->limit_up);
        down = loopback::SimMoney(quote->limit_down);
    }

    size_t at = 0;
    for (size_t call = 0; call < kMostCalls && nSize - at >= 3; ++call) {
        const uint32_t function = uint32_t(pData[at]) | uint32_t(pData[at + 1]) << 8;
        const size_t length = std::min<size_t>(pData[at + 2], nSize - at - 3);
        const std::string text(reinterpret_cast<const char*>(pData + at + 3), length);
        at += 3 + length;
        (void)sim.Call(function, Expand(text, market, up, down));
        clock.Advance(1000);
    }

    sim.WithAccount("loopback", [](loopback::SimAccount& account, const loopback::SimMarket&) {
        const std::string stored = account.Serialize();
        const std::optional<loopback::SimAccount> read = loopback::SimAccount::Parse(stored);
        Check(read.has_value());
        Check(read->Serialize() == stored);
    });
    return 0;
}
