// The quote shortcuts: a screen asks for combined quotes, the new-share
// list, one security's quote information or a symbol search with plain
// values; the request goes out as its binary record through the call path,
// and the answer comes back parsed into dictionaries and arrays.
#include "quote_answer_delivery.h"
#include "quote_requests.h"
#include "session_mgr_bridge.h"

int64_t SessionMgrBridge::GetCombHQ(const platform::Dictionary& request, uint64_t target,
                                    uint64_t useBridge, int sessionType,
                                    const SessionCallParamRef& cb) {
    std::optional<platform::Data> record = BuildCombHQRequest(request);
    if (!record) return 0;
    return CallRedirectJob((uint32_t)RequestNumberOf(*record), (uint32_t)target,
                           (uint32_t)useBridge, *record, sessionType,
                           QuoteAnswerCallBack(QuoteAnswerKind::kCombHQ, cb));
}

int64_t SessionMgrBridge::GetXGSG2(uint64_t target, uint64_t useBridge, int sessionType,
                                   const SessionCallParamRef& cb) {
    const platform::Data record = BuildXGSG2Request();
    return CallRedirectJob((uint32_t)RequestNumberOf(record), (uint32_t)target, (uint32_t)useBridge,
                           record, sessionType, QuoteAnswerCallBack(QuoteAnswerKind::kXGSG2, cb));
}

int64_t SessionMgrBridge::GetHQInfo(const platform::Dictionary& request, uint64_t target,
                                    uint64_t useBridge, int sessionType,
                                    const SessionCallParamRef& cb) {
    std::optional<platform::Data> record = BuildHQInfoRequest(request);
    if (!record) return 0;
    return CallRedirectJob((uint32_t)RequestNumberOf(*record), (uint32_t)target,
                           (uint32_t)useBridge, *record, sessionType,
                           QuoteAnswerCallBack(QuoteAnswerKind::kHQInfo, cb));
}

int64_t SessionMgrBridge::GetSymbol(const platform::Dictionary& request, uint64_t, uint64_t,
                                    int sessionType, const SessionCallParamRef& cb) {
    std::optional<platform::Data> record = BuildFindSymbolRequest(request);
    if (!record) return 0;
    return CallRaw(kFindSymbolCommand, "", *record, sessionType,
                   QuoteAnswerCallBack(QuoteAnswerKind::kFindSymbol, cb));
}

void SessionMgrBridge::OnCombHQRecive(const platform::Value& answer,
                                      const platform::Value& option) {
    DeliverQuoteAnswer(QuoteAnswerKind::kCombHQ, answer, option);
}

void SessionMgrBridge::OnXGSG2Recive(const platform::Value& answer, const platform::Value& option) {
    DeliverQuoteAnswer(QuoteAnswerKind::kXGSG2, answer, option);
}

void SessionMgrBridge::OnHQInfoRecive(const platform::Value& answer,
                                      const platform::Value& option) {
    DeliverQuoteAnswer(QuoteAnswerKind::kHQInfo, answer, option);
}

void SessionMgrBridge::OnFindSymbolRecive(const platform::Value& answer,
                                          const platform::Value& option) {
    DeliverQuoteAnswer(QuoteAnswerKind::kFindSymbol, answer, option);
}
