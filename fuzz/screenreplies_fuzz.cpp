// The trade replies as the trade screens read them, on any bytes: the first
// byte picks the reader, the second splits the rest into a security code
// (what the order screen asks about) and the reply. A classic reply is
// parsed into its table, then searched for the code's available quantity,
// market value and name, read as the one-view order form reads its replies
// (a refused order always says why), and written out as a trade page's
// answer; a
// one-account reply (an IX text) is written out as a trade page's answer.
// Every read must stay inside the reply, and every answer for a page must
// be JSON that is also safe inside script: no "</" and no line separators
// that would end the script or the string it stands in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/value_json.h"
#include "parse_recv.h"
#include "single_view_replies.h"
#include "trade_display_helpers.h"
#include "web_page_policy.h"

namespace {

void CheckPageAnswer(const std::string& text) {
    if (!platform::ReadJson(text).has_value()) abort();
    const std::string safe = trade::ScriptSafeJson(text);
    if (safe.find("</") != std::string::npos) abort();
    if (safe.find("\xE2\x80\xA8") != std::string::npos) abort();
    if (safe.find("\xE2\x80\xA9") != std::string::npos) abort();
    if (!platform::ReadJson(safe).has_value()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 2) return 0;
    const uint8_t pick = pData[0];
    const std::string_view rest(reinterpret_cast<const char*>(pData + 2), nSize - 2);
    const size_t cut = std::min<size_t>(pData[1] % 16, rest.size());
    const std::string_view code = rest.substr(0, cut);
    const std::string reply(rest.substr(cut));
    const int32_t funcId = int32_t(pick >> 1) * 7;

    if ((pick & 1) == 0) {
        trade::ParseRecv parser;
        parser.parseit2(&reply);
        (void)trade::GetKmsl(&parser, code, "A000000001", "", "");
        (void)trade::GetZxsz(&parser, code, "", "001", "100000001");
        (void)trade::GetKmsl2(&parser, code);
        (void)trade::GetKmsl3(&parser, code);
        (void)trade::GetZqmc(&parser, code);
        (void)trade::single_view::ReadSecurityInfoReply(parser);
        (void)trade::single_view::ReadMaxQuantityReply(parser);
        (void)trade::single_view::ReadHeldQuantity(parser, std::string(code));
        (void)trade::single_view::ReadPurchasingPower(parser);
        const trade::single_view::OrderReply order = trade::single_view::ReadOrderReply(parser);
        if (!order.taken && order.text.empty()) abort();
        CheckPageAnswer(trade::ClassicWebAnswerText(parser, funcId));
    } else {
        const bool refused = (pick & 2) != 0;
        platform::Dictionary answer{
            {"ERR_CODE", refused ? -3 : 0}, {"ERR_INFO", std::string(code)}, {"KEY_DATA", reply}};
        CheckPageAnswer(trade::WebAnswerText(answer, funcId));
    }
    return 0;
}
