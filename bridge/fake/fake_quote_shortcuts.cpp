// The fake's quote shortcuts: the same records and the same parsers as the
// bridge, so a screen's test hands over answer bytes as a server would.
#include "fake_session_mgr.h"
#include "quote_answer_delivery.h"
#include "quote_requests.h"

namespace {

std::string Bytes(const platform::Data& data) { return std::string(data.begin(), data.end()); }

}  // namespace

int64_t FakeSessionMgr::GetCombHQ(const platform::Dictionary& request, uint64_t, uint64_t,
                                  int sessionType, const SessionCallParamRef& cb) {
    std::optional<platform::Data> record = BuildCombHQRequest(request);
    if (!record) return 0;
    return Request(
        {"GetCombHQ", sessionType, std::to_string(kCombHQRequest), Bytes(*record), "", 0},
        QuoteAnswerCallBack(QuoteAnswerKind::kCombHQ, cb));
}

int64_t FakeSessionMgr::GetXGSG2(uint64_t, uint64_t, int sessionType,
                                 const SessionCallParamRef& cb) {
    return Request(
        {"GetXGSG2", sessionType, std::to_string(kXGSG2Request), Bytes(BuildXGSG2Request()), "", 0},
        QuoteAnswerCallBack(QuoteAnswerKind::kXGSG2, cb));
}

int64_t FakeSessionMgr::GetHQInfo(const platform::Dictionary& request, uint64_t, uint64_t,
                                  int sessionType, const SessionCallParamRef& cb) {
    std::optional<platform::Data> record = BuildHQInfoRequest(request);
    if (!record) return 0;
    return Request(
        {"GetHQInfo", sessionType, std::to_string(kHQInfoRequest), Bytes(*record), "", 0},
        QuoteAnswerCallBack(QuoteAnswerKind::kHQInfo, cb));
}

int64_t FakeSessionMgr::GetSymbol(const platform::Dictionary& request, uint64_t, uint64_t,
                                  int sessionType, const SessionCallParamRef& cb) {
    std::optional<platform::Data> record = BuildFindSymbolRequest(request);
    if (!record) return 0;
    return Request(
        {"GetSymbol", sessionType, std::to_string(kFindSymbolCommand), Bytes(*record), "", 0},
        QuoteAnswerCallBack(QuoteAnswerKind::kFindSymbol, cb));
}
