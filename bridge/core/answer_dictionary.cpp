#include "answer_dictionary.h"

#include <cstring>
#include <vector>

#include "roved.h"
#include "rovedprops.h"
#include "ta5xhprops.h"
#include "taappprops.h"
#include "tainetprops.h"
#include "text/text_encoding.h"

using namespace zav::roved::names;

const char kUnknownErrorText[] = "未知错误";

namespace {

// Error texts are read up to their terminator, at most this far.
const size_t kMaxErrorText = 65536;
// Push payloads longer than this carry no text.
const uint32_t kMaxPushPayload = 65535;

bool DecodeGb18030(std::string_view bytes, std::string* pOut) {
    platform::TextConversion c = platform::Gb18030ToUtf8(bytes);
    if (!c.complete) return false;
    *pOut = std::move(c.text);
    return true;
}

}  // namespace

AnswerBody AnswerBodyOf(const std::string& cls) {
    if (cls == kJobInetKwL || cls == kJob5xHttp) return AnswerBody::kText;
    if (cls == kJobRedirect || cls == kJobRAW) return AnswerBody::kBytes;
    return AnswerBody::kNone;
}

std::string DecodeJobText(zav::roved::IJob* pJob, bool bRetryCutText) {
    const char* lpszInfo = nullptr;
    GetProperty(pJob, kErrInfo, &lpszInfo);
    if (lpszInfo == nullptr) return std::string();
    const std::string_view raw(lpszInfo, strnlen(lpszInfo, kMaxErrorText));
    std::string text;
    if (DecodeGb18030(raw, &text)) return text;
    if (bRetryCutText && !raw.empty() && DecodeGb18030(raw.substr(0, raw.size() - 1), &text))
        return text;
    return std::string();
}

platform::Dictionary MakeAnswerDictionary(int32_t nErrCode, int32_t nErrType,
                                          const std::string& errInfo) {
    platform::Dictionary d;
    d.Set("ERR_CODE", platform::Value(nErrCode));
    d.Set("ERR_TYPE", platform::Value(nErrType));
    d.Set("ERR_INFO", platform::Value(errInfo.empty() ? std::string(kUnknownErrorText) : errInfo));
    return d;
}

platform::Dictionary BuildAnswerDictionary(zav::roved::IJob* pJob, AnswerBody body,
                                           bool bRetryCutText) {
    DWORD dwCode = 0, dwType = 0;
    GetProperty(pJob, kErrCode, &dwCode);
    GetProperty(pJob, kErrType, &dwType);
    platform::Dictionary d =
        MakeAnswerDictionary((int32_t)dwCode, (int32_t)dwType, DecodeJobText(pJob, bRetryCutText));
    if (body == AnswerBody::kNone) return d;
    const void* pBody = nullptr;
    DWORD cbBody = 0;
    GetProperty(pJob, kBody, &pBody, &cbBody);
    if (pBody == nullptr || cbBody == 0) return d;
    const std::string_view bytes(static_cast<const char*>(pBody), cbBody);
    if (body == AnswerBody::kBytes) {
        d.Set("KEY_DATA", platform::Value(platform::Data(bytes.begin(), bytes.end())));
        return d;
    }
    std::string text;
    if (DecodeGb18030(bytes, &text)) d.Set("KEY_DATA", platform::Value(std::move(text)));
    return d;
}

platform::Dictionary BuildPushDictionary(zav::roved::IJob* pJob) {
    DWORD dwPushType = 0;
    GetProperty(pJob, kPushType, &dwPushType);
    const void* pData = nullptr;
    DWORD cbData = 0;
    GetProperty(pJob, kPushKwL, &pData, &cbData);
    std::string text;
    if (pData != nullptr && cbData >= 1 && cbData <= kMaxPushPayload) {
        // One byte more than the payload for the terminator: payloads carry
        // none, and their last byte is data.
        std::vector<char> copy(cbData + 1, '\0');
        memcpy(copy.data(), pData, cbData);
        if (!DecodeGb18030(std::string_view(copy.data(), strlen(copy.data())), &text)) text.clear();
    }
    platform::Dictionary d;
    d.Set("PUSH_TYPE", platform::Value((int32_t)dwPushType));
    d.Set("PUSH_DATA", platform::Value(std::move(text)));
    return d;
}
