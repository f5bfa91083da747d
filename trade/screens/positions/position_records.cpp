#include "position_records.h"

#include "ixcommon/ix_common.h"

namespace trade {

PositionAnswer ReadPositionAnswer(const platform::Value& answer) {
    PositionAnswer out;
    IXCommon reply;
    if (answer["ERR_CODE"].IntegerValue() != 0 ||
        !reply.ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue()) ||
        reply.GetReturnNo() != 0) {
        out.error = answer["ERR_INFO"].StringValue();
        if (out.error.empty()) out.error = reply.GetErrInfo(IXTextEncoding::kGb18030).value_or("");
        return out;
    }
    out.ok = true;
    const int64_t fields = reply.GetFieldNum();
    const int64_t total = reply.GetTotalReturn();
    for (int64_t line = 1; line <= total; ++line) {
        if (!reply.MoveToLine(uint64_t(line))) break;
        platform::Dictionary row;
        for (int64_t c = 0; c < fields; ++c) {
            const int64_t id = reply.GetFieldIDAt(uint64_t(c));
            std::optional<std::string> value =
                reply.GetItemValue2(uint64_t(id), false, IXTextEncoding::kGb18030, 256);
            if (id > 0 && value) row.Set(std::to_string(id), platform::Value(*value));
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace trade
