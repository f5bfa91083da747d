#include "option_underlying_price.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "json/value_json.h"
#include "object/object.h"
#include "option_records.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"

namespace quotes {
namespace {

constexpr size_t kUnderlyingCodeField = 22;

// Every byte but the unreserved URL characters as %XX, so that the board's
// unescaping gives the JSON text back whatever the name holds.
std::string UnderlyingPercentEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(char(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The answer record of one price request: it holds the board weakly, so a
// board that has gone is not answered.
class UnderlyingPriceAnswer : public platform::Object {
public:
    UnderlyingPriceAnswer(std::weak_ptr<ui::View> board, int32_t setcode, std::string code)
        : m_board(std::move(board)), m_setcode(setcode), m_code(std::move(code)) {}

    void OnAnswer(const platform::Value& answer, const platform::Value&) {
        auto view = m_board.lock();
        if (!view) return;
        auto& board = static_cast<ZavQqView&>(*view);
        const auto price = Price(answer);
        if (price) {
            board.OnHQMmpRecive2(&*price);
            return;
        }
        board.OnHQMmpRecive2(nullptr);
        // No price this time: the quotes go out without waiting for the
        // next refresh.
        board.GetQqHy();
    }

private:
    std::optional<platform::Dictionary> Price(const platform::Value& answer) const {
        if (!answer.IsDictionary()) return std::nullopt;
        const platform::Dictionary& a = answer.Dict();
        if (a.Empty() || a["ERR_CODE"].IntValue() != 0 || !a["KEY_DATA"].IsData())
            return std::nullopt;
        for (const OptionQuote& q : ReadOptionQuotes(a["KEY_DATA"].Bytes())) {
            if (q.market != int16_t(m_setcode) || q.code != m_code) continue;
            platform::Array row{platform::Value(int64_t(q.market)), platform::Value(q.code),
                                platform::Value(q.name), platform::Value(double(q.hq->nowP)),
                                platform::Value(double(q.hq->closeP))};
            platform::Dictionary json{{"StkInfo", platform::Array{platform::Value(row)}}};
            const auto text = platform::WriteJson(platform::Value(json));
            if (!text) return std::nullopt;
            return platform::Dictionary{{"retstr", UnderlyingPercentEscaped(*text)}};
        }
        return std::nullopt;
    }

    std::weak_ptr<ui::View> m_board;
    int32_t m_setcode;
    std::string m_code;
};

}  // namespace

platform::Data UnderlyingPriceRequest(int32_t setcode, const std::string& code) {
    platform::Data d(48, 0);
    auto put16 = [&d](size_t at, uint32_t v) {
        d[at] = uint8_t(v);
        d[at + 1] = uint8_t(v >> 8);
    };
    put16(0, kOptionQuoteJob);
    put16(2, kUnderlyingPriceMask & 0xFFFF);
    put16(4, kUnderlyingPriceMask >> 16);
    put16(22, 1);
    put16(24, uint32_t(setcode) & 0xFFFF);
    std::memcpy(d.data() + 26, code.data(), std::min(code.size(), kUnderlyingCodeField));
    return d;
}

void FetchUnderlyingPrice(core::ZAVCoreSDKDelegate& locator, const std::string& request,
                          ZavQqView& dest) {
    // The security named by the quote text.
    const auto json = platform::ReadJson(request);
    const platform::Value* stk =
        json && json->IsDictionary() ? json->Dict().Find("StkInfo") : nullptr;
    if (!stk || !stk->IsArray() || stk->Elements().empty() || !stk->Elements()[0].IsArray() ||
        stk->Elements()[0].Elements().size() < 2)
        return;
    const auto& first = stk->Elements()[0].Elements();
    const int32_t setcode = first[0].IntValue();
    const std::string code = first[1].StringValue();
    SessionMgrProtocol* session = locator.GetSessionMgr();
    std::weak_ptr<ui::View> board = dest.weak_from_this();
    if (session == nullptr || locator.IsBackGround() || board.expired()) return;
    auto answer = std::make_shared<UnderlyingPriceAnswer>(std::move(board), setcode, code);
    auto cb = std::make_shared<SessionCallParam>(
        answer, platform::Operation2(&UnderlyingPriceAnswer::OnAnswer, "OnHQMmpRecive2:Option:"));
    session->CallRedirectJob(kOptionQuoteJob, 1, 0, UnderlyingPriceRequest(setcode, code), 0, cb);
}

ZavQqView::PriceSource UnderlyingPriceSource(core::ZAVCoreSDKDelegate& locator) {
    core::ZAVCoreSDKDelegate* at = &locator;
    return [at](const std::string& request, ZavQqView& dest) {
        FetchUnderlyingPrice(*at, request, dest);
    };
}

}  // namespace quotes
