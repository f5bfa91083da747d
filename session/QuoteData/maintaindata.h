// The maintained quote store of one security: the captured answers of its
// quote (4650), minute chart (4653), ticks (4655), K-line (4654) and combined
// quote (4651) requests, kept as raw bytes and patched in place as newer
// quotes come in (polled 4650 answers, 4680 answers and type-111 pushes).
// A newer quote builds a tick when a trade is seen, extends the minute chart
// to the current minute of the trading day, and rewrites the K-line's last
// bar. Every change is announced as the local notice "HQDataNotify".
//
// The store runs its polls on the application core's timers (main thread);
// answers and pushes arrive on engine threads. The store lock guards every
// member and is never held while a request is sent or a notice posted.
//
// Every answer and push item is checked against its length (quote_records.h)
// before it is kept or merged; a bad one is dropped with a WARN line and the
// store keeps its last good data.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "litejson/json.h"
#include "quote_records.h"
#include "tradetime_table.h"
#include "zavmobile.h"

namespace zav {
namespace mobile {

// What the store needs of the service that owns it.
class IMaintainOwner {
public:
    virtual ~IMaintainOwner() = default;
    // The session requests go out on (the owner's client's); null when none.
    virtual ISession* MaintainSession() = 0;
    // Server time minus the local clock, in seconds.
    virtual int ServerOffset() = 0;
    // Posts one "HQDataNotify" notice with the content (a JSON object) and
    // the message.
    virtual void PostNotice(HJSONVARIANT hContent, const char* lpszMessage) = 0;
};

using ByteArray = std::vector<uint8_t>;

class CMaintainData : public IMBTimer {
public:
    // Builds an empty store and registers its timers (the minute timer
    // always; the others by the mode of syscfg.json's "HQ"/"HQMaintainMode").
    CMaintainData(IMaintainOwner* pOwner, IAppCore* pAppCore, const char* lpszCode, int nMarket);
    // Removes every timer still registered.
    virtual ~CMaintainData();
    CMaintainData(const CMaintainData&) = delete;
    CMaintainData& operator=(const CMaintainData&) = delete;

    // Removes the timers now (main thread), so no tick reaches a store that
    // is about to go.
    void StopTimers();

    void OnTimer(DWORD dwTimerID) override;

    // A 4650 answer: its request, base block (answer + 8), quote block
    // (answer + 96), the whole answer and its length. False when the answer
    // does not hold what it announces (nothing changes then).
    bool SetHQInfo(const uint8_t* pReq, const uint8_t* pBaseInfo, const uint8_t* pHQInfo,
                   const uint8_t* pAnswer, size_t nLen);
    // A push item (type-111 push or 4680 answer) merged into the kept quote.
    // False when the item is short, or when no quote is held to merge into.
    bool PushData(const uint8_t* pItem, size_t nLen);
    bool SetZST(const uint8_t* pReq, size_t nReqLen, const uint8_t* pAnswer, size_t nLen);
    bool SetTick(const uint8_t* pReq, size_t nReqLen, const uint8_t* pAnswer, size_t nLen);
    bool SetFXT(const uint8_t* pReq, size_t nReqLen, const uint8_t* pAnswer, size_t nLen);
    bool SetCombHQ(const uint8_t* pReq, size_t nReqLen, const uint8_t* pAnswer, size_t nLen);

    // Copy getters: the kept length, or 0 when the data is not held; the
    // bytes are copied only when they fit in nCapacity.
    size_t GetZST(uint8_t* pBuffer, size_t nCapacity);
    size_t GetTick(uint8_t* pBuffer, size_t nCapacity);
    size_t GetFXT(uint8_t* pBuffer, size_t nCapacity);
    size_t GetHQInfo(uint8_t* pBuffer, size_t nCapacity);
    size_t GetCombHQ(uint8_t* pBuffer, size_t nCapacity);
    // Byte-array getters: the array becomes a copy (empty when not held).
    size_t GetZST(ByteArray* pOut);
    size_t GetTick(ByteArray* pOut);
    size_t GetFXT(ByteArray* pOut);
    size_t GetHQInfo(ByteArray* pOut);
    size_t GetCombHQ(ByteArray* pOut);

    // Sends a 4650 request (42-byte record) on the owner's session.
    void SendQuoteRequest(const uint8_t* pReq);
    // Sends the "FastHQ.Subscribe" subscription or its cancel (mode 2 only).
    void SendSubscribe(bool bCancel);

    const std::string& Code() const { return m_strCode; }
    int Market() const { return m_nMarket; }
    int Mode() const { return m_nMode; }
    bool QuoteSeen();

    // The minute update (public for the timer and for tests): extends the
    // minute chart to the current minute index and refreshes its last point.
    void UpdateMinutes(bool bForce);

private:
    size_t CopyOut(const ByteArray& data, bool bHeld, uint8_t* pBuffer, size_t nCapacity);
    size_t CopyOut(const ByteArray& data, bool bHeld, ByteArray* pOut);
    // The steps of SetHQInfo after the answer was kept (see the .cpp).
    bool NewTradeLocked();
    void AppendTickLocked();
    void UpdateKLine();
    void RefreshCombLocked();
    void PostNotice(const char* lpszOper, const char* lpszMessage);
    void SendUpdateRequest();
    double PriceOf(size_t nOffset) const;

    IMaintainOwner* m_pOwner;
    IAppCore* m_pAppCore;

    BYTE m_bAmountVolume = 0;
    BYTE m_bNotToday = 0;
    BYTE m_bForeign = 0;
    double m_dLastMeasure = 0;
    double m_dLastVolume = 0;
    double m_dLastPrice = 0;

    DWORD m_dwMinuteTimer = 0;
    DWORD m_dwQuoteTimer = 0;
    DWORD m_dwUpdateTimer = 0;
    DWORD m_dwSubscribeTimer = 0;

    ByteArray m_quoteReq;  // 42 bytes once the quote is seen
    ByteArray m_quoteAns;
    uint8_t m_base[hqrec::kBaseSize] = {};
    uint8_t m_quote[hqrec::kQuoteSize] = {};
    uint8_t m_extra[hqrec::kExtraSize] = {};
    BYTE m_bQuoteSeen = 0;

    ByteArray m_minuteReq;
    ByteArray m_minuteAns;
    BYTE m_bMinuteHeld = 0;

    ByteArray m_tickReq;
    ByteArray m_tickAns;
    BYTE m_bTickHeld = 0;
    uint8_t m_tail[hqrec::kTailSize] = {};

    ByteArray m_klineReq;
    ByteArray m_klineAns;
    BYTE m_bKLineHeld = 0;

    ByteArray m_combReq;
    ByteArray m_combAns;
    BYTE m_bCombHeld = 0;

    std::string m_strCode;
    int m_nMarket;
    int m_nMode = 0;
    const TradeTimeEntry* m_pSessions = nullptr;
    int64_t m_tmLastMinute = 0;

    std::recursive_mutex m_lock;
};

}  // namespace mobile
}  // namespace zav
