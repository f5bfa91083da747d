// The trade layer's files in the user's home of any content, each read by
// the code that reads it. The first byte picks the file, the second its
// variant; the rest is the content:
//   0  the order lists' display settings of a broker
//      (VovUruroConfig_V2.plist), with the position list's column sets and
//      the trade functions its pages ask, as the list reads them;
//   1  the login history (tradehisacc.plist): read, an entry added, read
//      back and the entry deleted;
//   2  the trade core's settings (ZavJyCoreV2.plist);
//   3  a trade archive, the variant picking which (main information,
//      digests, login, several logins, market classes, market details,
//      holder accounts, credit accounts, banks, several banks, futures
//      accounts, funds, wealth products, trade parameters): what its loader
//      reads saves and reads back;
//   4  the order entry's texts as it checks them: price, quantity, price
//      tick and lot, one a line; and as the forms read their numbers (the
//      quantity line as the maximum a share key divides).
// The clock stands at a fixed instant, so that archives dated then are read
// as today's. Every reader must end without reading past a buffer, and
// nothing may be written outside the run's folder.
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "archive_cache.h"
#include "clock/clock.h"
#include "logged_in_account.h"
#include "order_form_numbers.h"
#include "order_validation.h"
#include "quantity_step.h"
#include "pack_scratch.h"
#include "position_records.h"
#include "trade_account_registry.h"
#include "trade_display_settings.h"

namespace {

void Check(bool holds) {
    if (!holds) abort();
}

// The clock at the instant the seed archives were dated with (noon UTC of 3
// March 2026): in any time zone their day is today's.
void SetClockOnce() {
    static clib::ManualClock clock(1772539200000LL);
    static const bool bInstalled = (clib::ClockInstall(&clock), true);
    (void)bInstalled;
}

void DisplaySettings(std::string_view content) {
    const std::string path = trade::VovUruroConfig_V2::PathForBroker(7);
    packscratch::Write(path, content);
    const trade::VovUruroConfig_V2 settings(path);
    for (const platform::Value* sets :
         {&settings.arrStockDisplayListView_MQHK, &settings.arrStockDisplayListView_MQHQ,
          &settings.arrStockDisplayListView_XJHK, &settings.arrStockDisplayListView_XQHQ,
          &settings.arrStockDisplayListView_RZMR, &settings.arrStockDisplayListView_RZMC,
          &settings.arrStockDisplayListView_DBPMC, &settings.arrStockDisplayListView_DBPMR,
          &settings.arrStockDisplayListView_GGTCC}) {
        for (const trade::PositionPage& page : trade::ParsePositionColumnSets(*sets)) {
            for (const trade::PositionColumn& column : page) {
                Check(!column.fields.empty() && column.fields.size() <= 2);
                for (const int64_t field : column.fields) Check(field > 0);
            }
        }
    }
    if (settings.XYJYCCShowData.IsDictionary()) {
        for (const auto& [key, functions] : settings.XYJYCCShowData.Dict()) {
            if (!functions.IsArray()) continue;
            for (const platform::Value& function : functions.Elements())
                Check(trade::PositionFunctionNumber(function.StringValue()).value_or(1) > 0);
        }
    }
}

void LoginHistory(std::string_view content) {
    const std::string path = packscratch::Home("user/tradehisacc.plist");
    packscratch::Write(path, content);
    trade::TradeAccountRegistry registry;
    registry.LoadHistAccountInfoFile(path);
    trade::ZavDI50ClientInfo info;
    info.qsid = 7;
    info.inputsave.account = "880001";
    info.inputsave.accoutType = 1;
    info.inputsave.hostType = 0;
    info.khh.branchId = "12";
    registry.AddHistAccountInfo(info);
    Check(registry.histAccountInfo().has_value());
    // The history as written is read again, and the entry deleted.
    trade::TradeAccountRegistry again;
    again.LoadHistAccountInfoFile(path);
    again.DelHistAccountInfo(7, "880001", 0, 1, "");
}

void CoreSettings(std::string_view content) {
    const std::string path = packscratch::Home("jycfg/ZavJyCoreV2.plist");
    packscratch::Write(path, content);
    trade::TradeAccountRegistry registry;
    registry.LoadSettingsFile(path);
}

// Reads the archive, saves what was read and reads it back: loaders that
// fill a record, and loaders that return one.
template <class Info, class Load, class Save>
void ReadInto(const trade::localCache& cache, Load load, Save save) {
    Info info;
    if (!(cache.*load)(info)) return;
    (cache.*save)(info);
    Info again;
    Check((cache.*load)(again));
}

template <class Info, class Load, class Save>
void ReadReturned(trade::localCache& cache, Load load, Save save) {
    const std::optional<Info> info = (cache.*load)();
    if (!info) return;
    (cache.*save)(*info);
    Check((cache.*load)().has_value());
}

void Archive(uint8_t variant, std::string_view content) {
    trade::localCache cache;
    cache.initMainInfo();
    cache.initLoginInfo("qs7");
    cache.initWithtoken("880001");
    using C = trade::localCache;
    const std::string* const kFiles[] = {
        &cache.maincachefile,       &cache.md5cachefile,         &cache.logincachefile,
        &cache.multilogincachefile, &cache.scinfocachefile,      &cache.scxxcachefile,
        &cache.gddmcachefile,       &cache.xyglkhhcachefile,     &cache.yhxxcachefile,
        &cache.multiyhxxcachefile,  &cache.hyxxcachefile,        &cache.jjxxcachefile,
        &cache.lcxxcachefile,       &cache.localjyparamcachefile};
    const size_t which = variant % (sizeof(kFiles) / sizeof(kFiles[0]));
    packscratch::Write(*kFiles[which], content);
    switch (which) {
        case 0:
            ReadReturned<trade::MainInfo>(cache, &C::loadMainInfo, &C::SaveMainInfo);
            break;
        case 1:
            ReadReturned<trade::Md5Info>(cache, &C::loadMd5Info, &C::SaveMd5Info);
            break;
        case 2:
            ReadReturned<trade::LoginInfo>(cache, &C::loadLoginInfo, &C::SaveLoginInfo);
            break;
        case 3:
            ReadInto<trade::MultizhLogininfo>(cache, &C::loadMultiloginInfo,
                                              &C::SaveMultiloginInfo);
            break;
        case 4:
            ReadInto<trade::ScInfo>(cache, &C::loadScInfo, &C::SaveScInfo);
            break;
        case 5:
            ReadInto<trade::ScxxInfo>(cache, &C::loadScxx, &C::SaveScxx);
            break;
        case 6:
            ReadInto<trade::GdInfo>(cache, &C::loadGddm, &C::SaveGddm);
            break;
        case 7:
            ReadInto<trade::xyglkhInfo>(cache, &C::loadXyglkhh, &C::SaveXyglkhh);
            break;
        case 8:
            ReadInto<trade::YhxxInfo>(cache, &C::loadYhxx, &C::SaveYhxx);
            break;
        case 9:
            ReadInto<trade::MultiYhxxInfo>(cache, &C::loadMultiYhxx, &C::SaveMultiYhxx);
            break;
        case 10:
            ReadInto<trade::QhxxInfo>(cache, &C::loadHyxx, &C::SaveHyxx);
            break;
        case 11:
            ReadInto<trade::JjInfo>(cache, &C::loadJjxx, &C::SaveJjxx);
            break;
        case 12:
            ReadInto<trade::JjInfo>(cache, &C::loadLcxx, &C::SaveLcxx);
            break;
        default:
            ReadReturned<trade::JyParamInfo>(cache, &C::loadJyParamInfo, &C::SaveJyParamInfo);
            break;
    }
}

void OrderEntry(uint8_t variant, std::string_view content) {
    std::vector<std::string> lines(4);
    size_t at = 0;
    for (std::string& line : lines) {
        const size_t end = content.find('\n', at);
        line = std::string(content.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    trade::order::EntryToCheck entry;
    entry.hasSecurity = (variant & 1) == 0;
    entry.buy = (variant & 2) == 0;
    entry.marketPrice = (variant & 4) != 0;
    entry.priceText = lines[0];
    entry.quantityText = lines[1];
    entry.tick = lines[2];
    entry.lot = lines[3];
    trade::order::CheckOrderEntry(entry);
    // The numbers the forms take from the same texts: a price is finite,
    // and a share of the maximum (the quantity line) in lots (the lot line)
    // is never larger than the maximum.
    for (const std::string& line : lines) Check(std::isfinite(trade::order::LeadingPrice(line)));
    const int64_t most = trade::order::LeadingQuantity(lines[1]);
    for (int32_t divisor = 0; divisor <= 5; ++divisor) {
        const int64_t share = trade::order::ShareOfMaximum(lines[1], lines[3], divisor);
        Check(share == 0 || (divisor >= 1 && std::llabs(share) <= std::llabs(most)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    SetClockOnce();
    const std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);
    switch (data[0] % 5) {
        case 0:
            DisplaySettings(content);
            break;
        case 1:
            LoginHistory(content);
            break;
        case 2:
            CoreSettings(content);
            break;
        case 3:
            Archive(data[1], content);
            break;
        default:
            OrderEntry(data[1], content);
            break;
    }
    return 0;
}
