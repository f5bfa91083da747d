// The maintained quote store's readers on any bytes. The first byte picks
// what the rest is: a quote answer, a push item, a type-111 push body, or a
// minute, tick, K-line or combined-quote answer. The bytes are handed over in
// a heap block of exactly their size, so a read past them is caught. The
// store starts from good data of every kind; after the bytes, a good push is
// merged so the kept data are patched, extended and rewritten. Whatever was
// kept must still hold every item it announces.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "clock/clock.h"
#include "maintaindata.h"
#include "quote_record_builder.h"
#include "tradetime_table.h"

namespace {

using zav::mobile::ByteArray;
using zav::mobile::CMaintainData;
using namespace qrec;

// A clock at 10:30 local time on the good quote's day, and a session table,
// so that every merge extends the minute chart.
void SetUpOnce() {
    static bool bDone = false;
    if (bDone) return;
    bDone = true;
    char szPath[] = "/tmp/quotestore-fuzz-XXXXXX";
    const int fd = mkstemp(szPath);
    if (fd >= 0) {
        FILE* pFile = fdopen(fd, "w");
        fputs("NONE,????,0930,1130,0,0,1300,1500\n", pFile);
        fclose(pFile);
        CTradeTimeTable::Shared().LoadFile(szPath);
        remove(szPath);
    }
    struct tm day = {};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 3;
    day.tm_hour = 10;
    day.tm_min = 30;
    day.tm_isdst = -1;
    static clib::ManualClock clock(static_cast<int64_t>(mktime(&day)) * 1000);
    clib::ClockInstall(&clock);
}

// Whatever a getter hands out must pass its validity check. The getter runs
// first, then the check on what it filled in (two statements: the order in
// which a call's arguments are evaluated is not fixed).
template <class Getter, class Validator>
void Check(Getter get, Validator valid) {
    ByteArray kept;
    if (get(&kept) && !valid(kept.data(), kept.size())) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 1) return 0;
    SetUpOnce();
    NoOwner owner;
    CMaintainData store(&owner, nullptr, "600000", 1);
    const Bytes req = Request(4650, 1, "600000");
    Quote q;
    q.levels = 2;
    q.extra = true;
    const Bytes quote = QuoteAnswer(q);
    store.SetHQInfo(req.data(), quote.data() + 8, quote.data() + 96, quote.data(), quote.size());
    const Bytes minutes = MinuteAnswer({{570, 10, 10, 5}, {571, 10, 10, 6}}, true);
    store.SetZST(nullptr, 0, minutes.data(), minutes.size());
    const Bytes ticks = TickAnswer(2, true);
    store.SetTick(nullptr, 0, ticks.data(), ticks.size());
    const Bytes kline = KLineAnswer({{1, 2, 0.5f, 1.5f, 9}, {2, 3, 1, 2, 8}, {3, 4, 2, 3, 7}});
    store.SetFXT(nullptr, 0, kline.data(), kline.size());
    const Bytes comb = CombAnswer(0x2000033Cu);
    store.SetCombHQ(nullptr, 0, comb.data(), comb.size());

    const std::vector<uint8_t> bytes(pData + 1, pData + nSize);
    const uint8_t* p = bytes.empty() ? nullptr : bytes.data();
    const size_t n = bytes.size();
    switch (pData[0] % 7) {
        case 0:
            if (n >= 216) store.SetHQInfo(req.data(), p + 8, p + 96, p, n);
            break;
        case 1:
            store.PushData(p, n);
            break;
        case 2: {
            const uint8_t* pItem = nullptr;
            size_t nItem = 0;
            if (hqrec::FirstPushBlock(p, n, &pItem, &nItem) &&
                hqrec::PushItemMatches(pItem, nItem, "600000", 1))
                store.PushData(pItem, nItem);
            break;
        }
        case 3:
            store.SetZST(nullptr, 0, p, n);
            break;
        case 4:
            store.SetTick(nullptr, 0, p, n);
            break;
        case 5:
            store.SetFXT(nullptr, 0, p, n);
            break;
        default:
            store.SetCombHQ(nullptr, 0, p, n);
            break;
    }
    Push push;
    push.volume = 5000;
    push.levels = 2;
    const Bytes item = PushItem(push);
    store.PushData(item.data(), item.size());
    store.UpdateMinutes(true);

    Check([&](ByteArray* p) { return store.GetHQInfo(p) != 0; }, hqrec::QuoteAnswerValid);
    Check([&](ByteArray* p) { return store.GetZST(p) != 0; }, hqrec::MinuteAnswerValid);
    Check([&](ByteArray* p) { return store.GetTick(p) != 0; }, hqrec::TickAnswerValid);
    Check([&](ByteArray* p) { return store.GetFXT(p) != 0; }, hqrec::KLineAnswerValid);
    Check([&](ByteArray* p) { return store.GetCombHQ(p) != 0; }, hqrec::CombAnswerValid);
    return 0;
}
