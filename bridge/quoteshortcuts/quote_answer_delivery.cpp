#include "quote_answer_delivery.h"

#include "quote_answers.h"
#include "xlog.h"

namespace {

// Carries the screen's record through a parser operation's parameter.
class ScreenCallBack final : public platform::Object {
public:
    explicit ScreenCallBack(SessionCallParamRef cb) : m_cb(std::move(cb)) {}
    const SessionCallParamRef& CallBack() const { return m_cb; }

private:
    SessionCallParamRef m_cb;
};

// The object the call path calls back. It keeps no state, so the records of
// pending requests hold it rather than the bridge, which they would
// otherwise keep alive.
class QuoteAnswerRelay final : public platform::Object {
public:
    void OnCombHQRecive(const platform::Value& answer, const platform::Value& option) {
        DeliverQuoteAnswer(QuoteAnswerKind::kCombHQ, answer, option);
    }
    void OnXGSG2Recive(const platform::Value& answer, const platform::Value& option) {
        DeliverQuoteAnswer(QuoteAnswerKind::kXGSG2, answer, option);
    }
    void OnHQInfoRecive(const platform::Value& answer, const platform::Value& option) {
        DeliverQuoteAnswer(QuoteAnswerKind::kHQInfo, answer, option);
    }
    void OnFindSymbolRecive(const platform::Value& answer, const platform::Value& option) {
        DeliverQuoteAnswer(QuoteAnswerKind::kFindSymbol, answer, option);
    }
};

platform::Operation2 RelayOperation(QuoteAnswerKind kind) {
    switch (kind) {
        case QuoteAnswerKind::kCombHQ:
            return platform::Operation2(&QuoteAnswerRelay::OnCombHQRecive, "OnCombHQRecive");
        case QuoteAnswerKind::kXGSG2:
            return platform::Operation2(&QuoteAnswerRelay::OnXGSG2Recive, "OnXGSG2Recive");
        case QuoteAnswerKind::kHQInfo:
            return platform::Operation2(&QuoteAnswerRelay::OnHQInfoRecive, "OnHQInfoRecive");
        case QuoteAnswerKind::kFindSymbol:
            return platform::Operation2(&QuoteAnswerRelay::OnFindSymbolRecive,
                                        "OnFindSymbolRecive");
    }
    return platform::Operation2();
}

std::optional<platform::Value> Parse(QuoteAnswerKind kind, const platform::Data& bytes) {
    switch (kind) {
        case QuoteAnswerKind::kCombHQ:
            return ParseCombHQAnswer(bytes);
        case QuoteAnswerKind::kXGSG2:
            return ParseXGSG2Answer(bytes);
        case QuoteAnswerKind::kHQInfo:
            return ParseHQInfoAnswer(bytes);
        case QuoteAnswerKind::kFindSymbol:
            return ParseFindSymbolAnswer(bytes);
    }
    return std::nullopt;
}

const char* KindName(QuoteAnswerKind kind) {
    switch (kind) {
        case QuoteAnswerKind::kCombHQ:
            return "combined quotes";
        case QuoteAnswerKind::kXGSG2:
            return "new shares";
        case QuoteAnswerKind::kHQInfo:
            return "quote information";
        case QuoteAnswerKind::kFindSymbol:
            return "symbol search";
    }
    return "";
}

}  // namespace

SessionCallParamRef QuoteAnswerCallBack(QuoteAnswerKind kind, const SessionCallParamRef& screen) {
    static const std::shared_ptr<QuoteAnswerRelay> pRelay = std::make_shared<QuoteAnswerRelay>();
    return std::make_shared<SessionCallParam>(pRelay, RelayOperation(kind),
                                              ScreenCallBackParam(screen));
}

platform::Value ScreenCallBackParam(const SessionCallParamRef& screen) {
    return platform::Value(
        std::shared_ptr<platform::Object>(std::make_shared<ScreenCallBack>(screen)));
}

void DeliverQuoteAnswer(QuoteAnswerKind kind, const platform::Value& answer,
                        const platform::Value& option) {
    auto pScreen = std::dynamic_pointer_cast<ScreenCallBack>(option.ObjectRef());
    if (!pScreen || !pScreen->CallBack()) return;
    platform::Dictionary dict = answer.Dict();
    const bool bSymbol = kind == QuoteAnswerKind::kFindSymbol;
    const platform::Value* pBytes = dict.Find("KEY_DATA");
    if (pBytes != nullptr && pBytes->IsData() && !pBytes->Bytes().empty()) {
        std::optional<platform::Value> parsed = Parse(kind, pBytes->Bytes());
        if (parsed) {
            dict.Set("KEY_DATA", std::move(*parsed));
        } else {
            XLOG(XLOG_WARN, -1, "A %s answer of %zu bytes is shorter than it announces",
                 KindName(kind), pBytes->Bytes().size());
            if (bSymbol)
                dict.Set("KEY_DATA", platform::Value(platform::Array()));
            else
                dict.Remove("KEY_DATA");
        }
    } else if (bSymbol) {
        dict.Set("KEY_DATA", platform::Value(platform::Array()));
    }
    pScreen->CallBack()->Call(platform::Value(std::move(dict)));
}
