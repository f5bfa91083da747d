#include "level2_login_answer.h"

#include "ix_common.h"

namespace account {

HKLoginAnswer ReadHKLoginAnswer(const platform::Value& answer) {
    HKLoginAnswer a;
    if (answer["ERR_CODE"].IntegerValue() != 0) return a;
    a.delivered = true;
    IXCommon ix;
    if (!ix.ReadInitIXStr("checkuser", answer["KEY_DATA"].StringValue())) {
        a.returnNo = -1;
        return a;
    }
    a.returnNo = ix.GetReturnNo();
    a.errInfo = ix.GetErrInfo(IXTextEncoding::kUtf8).value_or("");
    if (a.returnNo != 0) return a;
    ix.MoveToFirst();
    // At most 32 bytes of the rights and 1024 of the token.
    a.rightEx = ix.GetItemValue("RightEx", false, IXTextEncoding::kUtf8, 33).value_or("");
    a.token = ix.GetItemValue("Token", false, IXTextEncoding::kUtf8, 1025);
    if (a.token && a.token->empty()) a.token.reset();
    return a;
}

}  // namespace account
