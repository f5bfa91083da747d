#include "ix_common.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "feature/iximplv2.h"
#include "safevcrt_text.h"
#include "text/text_encoding.h"

namespace {

// A request of this wrapper: version 2, header line, request, dynamically
// defined fields with their keys in the field tag line.
const DWORD kRequestSpec = 0x912;
const DWORD kWrittenOptions1 = 0x900;
const DWORD kWrittenOptions2 = 0x200;
// The option bits a caller may change.
const uint64_t kChangeableOptions = 0xFF00;
// Room for an answer's error message.
const DWORD kErrmsgSize = 2048;

CIXCommon* NewDataset(CWtCache* pCache) { return new (std::nothrow) CIXCommon(nullptr, pCache, 0); }

std::optional<platform::Dictionary> FieldInfoDictionary(const tagFIELDINFO* p,
                                                        IXTextEncoding encoding) {
    if (p == nullptr) return std::nullopt;
    std::optional<std::string> name =
        DecodeIXText(std::string_view(p->FieldName, strnlen(p->FieldName, 20)), encoding);
    platform::Dictionary d;
    d.Set("FieldID", platform::Value((unsigned)p->FieldID));
    d.Set("DataType", platform::Value((unsigned)p->DataType));
    d.Set("DispFlag", platform::Value((unsigned)p->DispFlag));
    d.Set("ExpType", platform::Value((unsigned)p->ExpType));
    d.Set("FieldName", platform::Value(name ? *name : std::string()));
    d.Set("Showflag", platform::Value((unsigned)p->Showflag));
    d.Set("Cacheflag", platform::Value((unsigned)p->Cacheflag));
    d.Set("StructID", platform::Value((unsigned)p->StructID));
    return d;
}

}  // namespace

std::optional<std::string> DecodeIXText(std::string_view bytes, IXTextEncoding encoding) {
    switch (encoding) {
        case IXTextEncoding::kUtf8:
            if (!platform::IsValidUtf8(bytes)) return std::nullopt;
            return std::string(bytes);
        case IXTextEncoding::kGbk: {
            platform::TextConversion c = platform::GbkToUtf8(bytes);
            if (!c) return std::nullopt;
            return std::move(c.text);
        }
        case IXTextEncoding::kGb18030: {
            platform::TextConversion c = platform::Gb18030ToUtf8(bytes);
            if (!c) return std::nullopt;
            return std::move(c.text);
        }
    }
    return std::nullopt;
}

IXCommon::IXCommon() { Bind(nullptr); }

IXCommon::IXCommon(IXCacheProvider& provider, int sessionType) {
    Bind(provider.GetTPJYCData(sessionType, 0));
}

IXCommon::IXCommon(IXCacheProvider& provider, const std::string& sessionName) {
    Bind(provider.GetTPJYCData2(sessionName, 0));
}

IXCommon::~IXCommon() = default;

void IXCommon::Bind(std::shared_ptr<CWtCache> pCache) {
    m_pCache = std::move(pCache);
    m_pIXCommon.reset(NewDataset(m_pCache.get()));
}

void IXCommon::Reset() {
    m_bWriting = false;
    if (m_pIXCommon) m_pIXCommon->Reset();
    // The dataset no longer points into the answer's bytes.
    m_answer.clear();
    m_answer.shrink_to_fit();
}

bool IXCommon::WriteInit(const std::string& structName, uint64_t maxBufSize) {
    Reset();
    if (maxBufSize == 0 || maxBufSize > kMaxSize) return false;
    if (!m_pIXCommon) return false;
    // The codec owns the buffer and grows it with the rows written.
    if (!m_pIXCommon->CreateStructAs(structName.c_str(), nullptr, 0, 0,
                                     IX_OPEN_WRITE | IX_OPEN_GROWABLE, kRequestSpec))
        return false;
    m_pIXCommon->ModifyPkgOpt(kWrittenOptions1, 0);
    m_pIXCommon->ModifyPkgOpt(kWrittenOptions2, 0);
    if (!m_pIXCommon->InitBuffer()) return false;
    m_bWriting = true;
    return true;
}

bool IXCommon::SetItemValue(const std::string& key, const std::optional<std::string>& value,
                            bool secure) {
    if (!m_pIXCommon || !value) return false;
    return m_pIXCommon->SetItemValue(key.c_str(), value->c_str(), secure ? TRUE : FALSE) != FALSE;
}

bool IXCommon::SetItemValue2(uint64_t fieldID, const std::optional<std::string>& value,
                             bool secure) {
    // Field numbers are 16 bits on the wire: a larger number is refused, never
    // cut down to its low bits, which would write another field (a caller's
    // 65656 is not field 120).
    if (!m_pIXCommon || !value || fieldID > 0xFFFF) return false;
    return m_pIXCommon->SetItemValue((WORD)fieldID, value->c_str(), secure ? TRUE : FALSE) != FALSE;
}

bool IXCommon::AddEOL() {
    if (!m_pIXCommon) return false;
    // Without a store there is nothing to add; that is no failure of the row.
    (void)m_pIXCommon->SetCacheAndCookiesItems();
    return m_pIXCommon->AddEOL() != FALSE;
}

bool IXCommon::SetEOR() {
    if (!m_pIXCommon) return false;
    return m_pIXCommon->SetEOR() != FALSE;
}

std::optional<std::string> IXCommon::GetIXStr(IXTextEncoding encoding) const {
    if (!m_pIXCommon || !m_bWriting) return std::nullopt;
    const char* p = m_pIXCommon->GetBuffer();
    const DWORD dwLength = m_pIXCommon->GetLength();
    if (p == nullptr || dwLength == 0 || dwLength >= kMaxSize) return std::nullopt;
    // The text and its terminating zero, decoded together.
    std::string bytes(p, strnlen(p, dwLength));
    if (bytes.size() != dwLength) return std::nullopt;
    bytes.push_back('\0');
    return DecodeIXText(bytes, encoding);
}

std::optional<std::string> IXCommon::GetMobIXStr() const {
    std::optional<std::string> text = GetIXStr(IXTextEncoding::kUtf8);
    if (!text) return std::nullopt;
    const std::string utf8 = text->substr(0, strnlen(text->c_str(), text->size()));
    if (utf8.empty()) return std::nullopt;
    platform::TextConversion gbk = platform::Utf8ToGbk(utf8);
    if (!gbk) return std::nullopt;

    std::unique_ptr<CIXCommon> pTemp(NewDataset(nullptr));
    if (!pTemp) return std::nullopt;
    std::vector<char> copy(gbk.text.begin(), gbk.text.end());
    copy.push_back('\0');
    if (!pTemp->CreateStructToNodeRead(0, copy.data(), (DWORD)gbk.text.size())) return std::nullopt;
    // The line form holds each value once more with its field id; four
    // times the text is ample, and the length written is checked.
    std::vector<char> out(copy.size() * 4 + 64, '\0');
    DWORD dwLength = (DWORD)out.size();
    if (!pTemp->SaveToMIX(TRUE, out.data(), &dwLength) || dwLength > out.size())
        return std::nullopt;
    std::optional<std::string> mob =
        DecodeIXText(std::string_view(out.data(), dwLength), IXTextEncoding::kGb18030);
    if (!mob) return std::nullopt;
    if (mob->size() >= 3 && mob->compare(mob->size() - 2, 2, "\r\n") == 0)
        mob->resize(mob->size() - 2);
    return mob;
}

bool IXCommon::ReadInitIXStr(const std::string& structName, const std::string& text) {
    Reset();
    if (!m_pIXCommon || text.empty() || text.size() > 0xFFFFFFF0u) return false;
    // The codec reads the bytes in place: they live until the next Reset.
    m_answer.assign(text.begin(), text.end());
    m_answer.push_back('\0');
    if (!m_pIXCommon->CreateStructToNodeRead(structName.c_str(), m_answer.data(),
                                             (DWORD)text.size())) {
        Reset();
        return false;
    }
    m_pIXCommon->SaveCacheFields();
    return true;
}

bool IXCommon::ReadInitHttp5XStr(const std::string& structName, const std::string& body) {
    Reset();
    if (!m_pIXCommon || body.empty() || structName.empty()) return false;
    platform::TextConversion gbk = platform::Utf8ToGbk(body);
    if (!gbk || gbk.text.size() > 0xFFFFFFF0u) return false;
    if (!m_pIXCommon->LoadFromMOBIX(FALSE, structName.c_str(), gbk.text.data(),
                                    (DWORD)gbk.text.size()))
        return false;
    return MoveToLine(1);
}

int64_t IXCommon::GetReturnNo() const {
    if (!m_pIXCommon) return -1;
    return (int64_t)(int32_t)m_pIXCommon->GetReturnNo();
}

int64_t IXCommon::GetFieldNum() const {
    if (!m_pIXCommon) return -1;
    return m_pIXCommon->GetFieldNum();
}

std::optional<std::string> IXCommon::GetFieldKeyAt(uint64_t column, IXTextEncoding encoding) const {
    if (!m_pIXCommon) return std::nullopt;
    LPCSTR lpsz = m_pIXCommon->GetFieldKeyAt((int)(column & 0xFFFF));
    if (lpsz == nullptr || *lpsz == '\0') return std::nullopt;
    return DecodeIXText(lpsz, encoding);
}

int64_t IXCommon::GetFieldIDAt(uint64_t column) const {
    if (!m_pIXCommon) return -1;
    return m_pIXCommon->GetFieldIDAt((int)(column & 0xFFFF));
}

std::optional<platform::Dictionary> IXCommon::GetFieldInfoAt(uint64_t column,
                                                             IXTextEncoding encoding) const {
    if (!m_pIXCommon) return std::nullopt;
    return FieldInfoDictionary(m_pIXCommon->GetFieldInfoAt((int)(column & 0xFFFF)), encoding);
}

std::optional<platform::Dictionary> IXCommon::GetFieldInfoByID(uint64_t fieldID,
                                                               IXTextEncoding encoding) const {
    if (!m_pIXCommon) return std::nullopt;
    return FieldInfoDictionary(m_pIXCommon->GetFieldInfoByID((WORD)(fieldID & 0xFFFF)), encoding);
}

std::optional<std::string> IXCommon::GetErrInfo(IXTextEncoding encoding) const {
    if (!m_pIXCommon) return std::nullopt;
    std::vector<char> buf(kErrmsgSize, '\0');
    m_pIXCommon->GetErrmsg(buf.data(), kErrmsgSize);
    const size_t n = strnlen(buf.data(), kErrmsgSize);
    if (n == 0) return std::nullopt;
    return DecodeIXText(std::string_view(buf.data(), n), encoding);
}

int64_t IXCommon::GetTotalReturn() const {
    if (!m_pIXCommon) return -1;
    return (int64_t)(int32_t)m_pIXCommon->GetTotalReturn();
}

bool IXCommon::MoveToLine(uint64_t row) {
    if (!m_pIXCommon || row > 0xFFFFFFFEu) return false;
    return m_pIXCommon->MoveToLine((DWORD)row) != FALSE;
}

bool IXCommon::MoveNext() {
    if (!m_pIXCommon || m_pIXCommon->GetBuffer() == nullptr) return false;
    // Stepping from the last row onto the end of the text is a move; the
    // codec reports it as the end of an answer's rows.
    const DWORD dwBefore = m_pIXCommon->GetCurrentLine();
    if (dwBefore >= m_pIXCommon->GetLength()) return false;
    const BOOL bMoved = m_pIXCommon->MoveNext();
    return bMoved != FALSE || m_pIXCommon->GetCurrentLine() > dwBefore;
}

template <class Read>
std::optional<std::string> IXCommon::ReadValue(IXTextEncoding encoding, uint64_t maxRetSize,
                                               Read read) const {
    if (!m_pIXCommon || maxRetSize == 0 || maxRetSize > kMaxSize) return std::nullopt;
    std::vector<char> buf(maxRetSize, '\0');
    read(buf.data(), (DWORD)maxRetSize);
    const size_t n = strnlen(buf.data(), buf.size());
    if (n == 0) return std::nullopt;
    return DecodeIXText(std::string_view(buf.data(), n), encoding);
}

std::optional<std::string> IXCommon::GetItemValue(const std::string& key, bool secure,
                                                  IXTextEncoding encoding,
                                                  uint64_t maxRetSize) const {
    return ReadValue(encoding, maxRetSize, [&](char* p, DWORD dw) {
        m_pIXCommon->GetItemValue(key.c_str(), p, dw, secure ? TRUE : FALSE);
    });
}

std::optional<std::string> IXCommon::GetItemValue2(uint64_t fieldID, bool secure,
                                                   IXTextEncoding encoding,
                                                   uint64_t maxRetSize) const {
    return ReadValue(encoding, maxRetSize, [&](char* p, DWORD dw) {
        m_pIXCommon->GetItemValueByID((WORD)(fieldID & 0xFFFF), p, dw, secure ? TRUE : FALSE);
    });
}

std::optional<std::string> IXCommon::GetItemValue3(uint64_t column, bool secure,
                                                   IXTextEncoding encoding,
                                                   uint64_t maxRetSize) const {
    return ReadValue(encoding, maxRetSize, [&](char* p, DWORD dw) {
        m_pIXCommon->GetItemValueByIndex((int)(column & 0xFFFF), p, dw, secure ? TRUE : FALSE);
    });
}

int64_t IXCommon::GetStructID() const {
    if (!m_pIXCommon) return -1;
    return (int64_t)(atoi(m_pIXCommon->GetStruct()) & 0xFFFF);
}

std::optional<std::string> IXCommon::GetStructStrID(IXTextEncoding encoding) const {
    if (!m_pIXCommon) return std::nullopt;
    LPCSTR lpsz = m_pIXCommon->GetStruct();
    const size_t n = strnlen(lpsz, 31);
    if (n == 0) return std::nullopt;
    return DecodeIXText(std::string_view(lpsz, n), encoding);
}

bool IXCommon::ModifyPkgOpt(uint64_t add, uint64_t remove) {
    if (!m_pIXCommon) return false;
    m_pIXCommon->ModifyPkgOpt((DWORD)(add & kChangeableOptions),
                              (DWORD)(remove & kChangeableOptions));
    return true;
}

int64_t IXCommon::GetPkgOpt() const {
    if (!m_pIXCommon) return -1;
    return (int64_t)(m_pIXCommon->GetSpec() & kChangeableOptions);
}

std::string IXCommon::UpdateVersionFormat(const std::optional<std::string>& version) {
    if (!version) return "0";
    return std::to_string((int32_t)ParseVersion32(version->c_str()));
}
