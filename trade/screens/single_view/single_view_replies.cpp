#include "single_view_replies.h"

#include "single_view_rules.h"

namespace trade::single_view {

SecurityInfoReply ReadSecurityInfoReply(const ParseRecv& reply) {
    return {reply.getFieldData(0, 226), reply.getFieldData(0, 227), reply.getFieldData(0, 949),
            LeadingInt(reply.FieldView(0, 187))};
}

std::optional<std::string> ReadMaxQuantityReply(const ParseRecv& reply) {
    if (!reply.bsucflag) return std::nullopt;
    return reply.getFieldData(0, 201);
}

std::optional<std::string> ReadHeldQuantity(const ParseRecv& reply, const std::string& code) {
    if (!reply.bsucflag) return std::nullopt;
    std::optional<std::string> held;
    for (int row = 0; row < reply.nrownum; ++row)
        if (reply.FieldView(row, 140) == code) held = reply.getFieldData(row, 201);
    return held;
}

std::optional<int32_t> ReadPurchasingPower(const ParseRecv& reply) {
    if (!reply.bsucflag) return std::nullopt;
    return TruncatedUnits(LeadingFloat(reply.FieldView(0, 301)));
}

OrderReply ReadOrderReply(const ParseRecv& reply) {
    if (reply.bsucflag && (reply.psErrorNum.empty() || reply.psErrorNum == "0"))
        return {true, reply.getFieldData(0, 149)};
    std::string text = reply.psErrorData;
    if (text.empty()) {
        text = "委托未被接受";
        if (!reply.psErrorNum.empty()) text += "(" + reply.psErrorNum + ")";
    }
    return {false, text};
}

}  // namespace trade::single_view
