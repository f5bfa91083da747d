// JSON to request records and answer records to JSON for the quote servers'
// information and file functions.
#include "protocoltrans.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "xlog.h"

namespace {

// ---- Requests ------------------------------------------------------------------

class RecordWriter {
public:
    RecordWriter(HJSONVARIANT hJson, BYTE* pBuffer) : m_hJson(hJson), m_pBuffer(pBuffer) {}

    void U8(int nOffset, const char* lpszName) { Put(nOffset, Int(lpszName), 1); }
    void U16(int nOffset, const char* lpszName) { Put(nOffset, Int(lpszName), 2); }
    void U32(int nOffset, const char* lpszName) { Put(nOffset, Int(lpszName), 4); }
    // A signed byte widened to 16 bits.
    void SignedByte16(int nOffset, const char* lpszName) {
        Put(nOffset, static_cast<int16_t>(static_cast<int8_t>(Int(lpszName))), 2);
    }
    void Text(int nOffset, int nSize, const char* lpszName) {
        HJSONVARIANT hMember = JsonVariantGetMember(m_hJson, lpszName, TRUE);
        const char* lpszText = JsonVariantGetString(hMember, FALSE);
        const size_t nCopy = strnlen(lpszText, static_cast<size_t>(nSize - 1));
        memcpy(m_pBuffer + nOffset, lpszText, nCopy);
        m_pBuffer[nOffset + nCopy] = '\0';
        JsonVariantRelease(hMember);
    }
    void Put(int nOffset, int64_t nValue, int nWidth) {
        for (int i = 0; i < nWidth; ++i)
            m_pBuffer[nOffset + i] = static_cast<BYTE>(nValue >> (8 * i));
    }

private:
    int Int(const char* lpszName) {
        HJSONVARIANT hMember = JsonVariantGetMember(m_hJson, lpszName, TRUE);
        const int nValue = atoi(JsonVariantGetString(hMember, FALSE));
        JsonVariantRelease(hMember);
        return nValue;
    }

    HJSONVARIANT m_hJson;
    BYTE* m_pBuffer;
};

struct RequestLayout {
    int nFuncID;
    int nSize;
    const char* lpszCheck;
};

const RequestLayout kRequests[] = {
    {4611, 14, "dwSize>=size_of(mp_f10cfg_req)"},
    {4612, 104, "dwSize>=size_of(mp_f10txt_req)"},
    {4618, 74, "dwSize>=size_of(mp_infotitle_req)"},
    {4630, 74, "dwSize>=size_of(mp_infotitle_req)"},
    {4631, 114, "dwSize>=size_of(MP_FILE_REQ)"},
    {4632, 49, "dwSize>=size_of(MP_XMLBLOCK_REQ)"},
};

void WriteRequest(int nFuncID, RecordWriter& w) {
    w.Put(0, nFuncID, 2);
    switch (nFuncID) {
        case 4611:
            w.U16(2, "setcode");
            w.Text(4, 8, "code");
            w.SignedByte16(12, "reserved");
            break;
        case 4612:
            w.U16(2, "setcode");
            w.Text(4, 8, "code");
            w.Text(12, 80, "sFilePath");
            w.U32(92, "nOffset");
            w.U32(96, "nLength");
            w.U16(100, "whichjbm");
            w.SignedByte16(102, "reserved");
            break;
        case 4618:
        case 4630:
            w.U8(2, "search_type");
            w.U32(3, "from_order");
            w.U16(7, "wantnum");
            w.U16(9, "setcode");
            w.Text(11, 22, "code");
            w.Text(33, 11, "fl_str");
            w.U8(44, "type_id");
            break;
        case 4631:
            w.U32(2, "flag");
            w.U32(6, "pos");
            w.U32(10, "wantlen");
            w.Text(14, 100, "filename");
            break;
        case 4632:
            w.U16(2, "setcode");
            w.Text(4, 22, "code");
            w.U8(26, "blocktype");
            w.U8(27, "blockstyle");
            w.Text(28, 21, "blockid");
            break;
        default:
            break;
    }
}

// ---- Answers ---------------------------------------------------------------------

// Field kinds of an answer record: signed integers of 1, 2 or 4 bytes, a text
// of a fixed width, and a text that runs to the end of the answer.
enum FieldKind { I8, I16, I32, TEXT, TAIL_TEXT };

struct Field {
    int nOffset;
    FieldKind kind;
    int nWidth;  // texts: the bytes the text may take
    const char* lpszName;
};

const Field k4611Head[] = {{0, I16, 2, "titlenum"}};
const Field k4611Item[] = {{0, TEXT, 12, "sTitle"},
                           {12, TEXT, 80, "sFilePath"},
                           {92, I32, 4, "nOffset"},
                           {96, I32, 4, "nLength"}};
const Field k4612[] = {
    {0, I16, 2, "setcode"}, {2, TEXT, 8, "code"}, {10, I16, 2, "num"}, {12, TAIL_TEXT, 0, "buf"}};
const Field k4618Head[] = {
    {0, I32, 4, "totalnum"}, {4, I32, 4, "from_order"}, {8, I16, 2, "titlenum"}};
const Field k4618Item[] = {
    {0, I32, 4, "rec_id"},       {4, I32, 4, "time_ymd"},     {8, I32, 4, "time_hms"},
    {12, TEXT, 121, "title"},    {133, I8, 1, "delflag"},     {135, TEXT, 2, "unused"},
    {137, I8, 1, "show_id"},     {138, I8, 1, "proc_id"},     {139, TEXT, 31, "info_src"},
    {170, I8, 1, "info_format"}, {171, TEXT, 201, "info_url"}};
const Field k4631[] = {{0, I32, 4, "flag"}, {4, I32, 4, "num"}, {8, TAIL_TEXT, 0, "buf"}};
const Field k4632[] = {{0, I8, 1, "blocktype"},
                       {1, I8, 1, "blockstyle"},
                       {2, TEXT, 21, "blockid"},
                       {23, I32, 4, "num"},
                       {27, TAIL_TEXT, 0, "buf"}};

struct AnswerLayout {
    const Field* pHead;
    int nHeadFields;
    int nHeadSize;  // bytes the fixed fields need
    const Field* pItem;
    int nItemFields;
    int nItemStride;
    int nListOffset;
};

template <size_t N>
constexpr int Count(const Field (&)[N]) {
    return static_cast<int>(N);
}

bool FindAnswer(int nFuncID, AnswerLayout& layout) {
    switch (nFuncID) {
        case 4611:
            layout = {k4611Head, Count(k4611Head), 2, k4611Item, Count(k4611Item), 100, 2};
            return true;
        case 4612:
            layout = {k4612, Count(k4612), 12, nullptr, 0, 0, 0};
            return true;
        case 4618:
        case 4630:
            layout = {k4618Head, Count(k4618Head), 10, k4618Item, Count(k4618Item), 372, 10};
            return true;
        case 4631:
            layout = {k4631, Count(k4631), 8, nullptr, 0, 0, 0};
            return true;
        case 4632:
            layout = {k4632, Count(k4632), 27, nullptr, 0, 0, 0};
            return true;
        default:
            return false;
    }
}

int32_t ReadSigned(const BYTE* p, int nWidth) {
    uint32_t nValue = 0;
    for (int i = 0; i < nWidth; ++i) nValue |= static_cast<uint32_t>(p[i]) << (8 * i);
    if (nWidth == 1) return static_cast<int8_t>(nValue);
    if (nWidth == 2) return static_cast<int16_t>(nValue);
    return static_cast<int32_t>(nValue);
}

void SetValue(HJSONVARIANT hObject, const char* lpszName, HJSONVARIANT hValue) {
    JsonVariantSetMember(hObject, lpszName, hValue);
    JsonVariantRelease(hValue);
}

// Sets the fields of one record found at pRecord, whose last byte in the
// answer is pEnd - 1. Fixed fields were checked to lie inside the answer.
void ReadFields(const Field* pFields, int nCount, const BYTE* pRecord, const BYTE* pEnd,
                HJSONVARIANT hObject) {
    for (int i = 0; i < nCount; ++i) {
        const Field& f = pFields[i];
        const BYTE* p = pRecord + f.nOffset;
        if (f.kind == TEXT || f.kind == TAIL_TEXT) {
            const size_t nRoom =
                f.kind == TEXT ? static_cast<size_t>(f.nWidth) : static_cast<size_t>(pEnd - p);
            const char* pText = reinterpret_cast<const char*>(p);
            const std::string strText(pText, strnlen(pText, nRoom));
            SetValue(hObject, f.lpszName, JsonVariantNewString(strText.c_str()));
        } else {
            SetValue(hObject, f.lpszName, JsonVariantNewInt(ReadSigned(p, f.nWidth)));
        }
    }
}

}  // namespace

int ProtocolTrans::JsonToBin(HJSONVARIANT hJson, int nFuncID, BYTE* pBuffer, DWORD dwSize) {
    for (const RequestLayout& layout : kRequests) {
        if (layout.nFuncID != nFuncID) continue;
        if (pBuffer == nullptr || dwSize < static_cast<DWORD>(layout.nSize)) {
            XLOG(XLOG_ERR, -1, "%s %s", layout.lpszCheck, "Must be True");
            return -1;
        }
        RecordWriter writer(hJson, pBuffer);
        WriteRequest(nFuncID, writer);
        return layout.nSize;
    }
    XLOG(XLOG_WARN, 0, "错误协议 funcid=%d", nFuncID);
    return -1;
}

int ProtocolTrans::BinToJson(int nFuncID, const BYTE* pAnswer, int nLength, HJSONVARIANT hJson) {
    AnswerLayout layout;
    if (!FindAnswer(nFuncID, layout)) {
        XLOG(XLOG_WARN, 0, "错误协议 FuncID=%d", nFuncID);
        return -1;
    }
    // Every field and every announced item must lie inside the answer before
    // anything is set: a short or lying answer leaves the object as it was.
    if (pAnswer == nullptr || nLength < layout.nHeadSize) {
        XLOG(XLOG_ERR, -1, "answer of %d: %d bytes, %d needed", nFuncID, nLength, layout.nHeadSize);
        return -1;
    }
    int nItems = 0;
    if (layout.pItem != nullptr) {
        nItems = ReadSigned(pAnswer + layout.nListOffset - 2, 2);
        if (nItems < 0) nItems = 0;
        const int64_t nNeeded =
            layout.nListOffset + static_cast<int64_t>(nItems) * layout.nItemStride;
        if (nNeeded > nLength) {
            XLOG(XLOG_ERR, -1, "answer of %d: %d items need %lld bytes, %d given", nFuncID, nItems,
                 static_cast<long long>(nNeeded), nLength);
            return -1;
        }
    }
    const BYTE* pEnd = pAnswer + nLength;
    ReadFields(layout.pHead, layout.nHeadFields, pAnswer, pEnd, hJson);
    if (layout.pItem == nullptr) return 0;
    HJSONVARIANT hList = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
    for (int i = 0; i < nItems && hList != nullptr; ++i) {
        HJSONVARIANT hItem = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
        if (hItem == nullptr) break;
        const BYTE* pItem = pAnswer + layout.nListOffset + i * layout.nItemStride;
        ReadFields(layout.pItem, layout.nItemFields, pItem, pEnd, hItem);
        JsonVariantAddChild(hList, hItem);
        JsonVariantRelease(hItem);
    }
    if (hList != nullptr) SetValue(hJson, "list", hList);
    return 0;
}
