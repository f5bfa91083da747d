// CIXCommon: the flat line form of datasets used on the tunnelled trade
// connection. Requests are rows of "F<id>=value" pairs; answers are a status
// line, a field line of (id, name, show flag) triples and the data rows.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "collection/clibstr.h"
#include "feature/iximplv2.h"
#include "safevcrt.h"
#include "safevcrt_text.h"

namespace {

constexpr WORD kCustomerField = 120;  // the field named "sKHH"
constexpr DWORD kValueSize = 2048;
constexpr DWORD kTextSize = 260;

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Splits a text at runs of CR and LF, dropping empty lines.
std::vector<std::string> Lines(const char* p, const char* end) {
    std::vector<std::string> lines;
    while (p < end) {
        while (p < end && IsLineBreak(*p)) ++p;
        const char* q = p;
        while (q < end && !IsLineBreak(*q)) ++q;
        if (q > p) lines.emplace_back(p, q);
        p = q;
    }
    return lines;
}

std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = line.find(sep, start);
        parts.push_back(line.substr(start, pos == std::string::npos ? pos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return parts;
}

std::string SkipLeadingBlanks(const std::string& s) {
    size_t i = s.find_first_not_of(" \t");
    return i == std::string::npos ? std::string() : s.substr(i);
}

std::string Trimmed(std::string s) {
    std::vector<char> buf(s.begin(), s.end());
    buf.push_back('\0');
    return TrimBlanks(buf.data());
}

}  // namespace

BOOL CIXCommon::SaveToMIX(BOOL bRequest, char* lpOut, DWORD* pdwLength) {
    if (lpOut == nullptr || pdwLength == nullptr) {
        IXTrace("CIXCommon::SaveToMIX:缓冲区不足");
        return FALSE;
    }
    DWORD dwRows = GetRowCount();
    CClibString text;
    std::string out;
    if (bRequest) {
        std::vector<char> value(kValueSize);
        for (DWORD r = 0; r < dwRows; ++r) {
            HardSeekTo(GetFixedLineCount() + r);
            WORD n = GetFieldNum();
            for (int i = 0; i < n; ++i) {
                WORD wID = GetFieldIDAt(i);
                char szKey[kTextSize];
                SafeSnprintf(szKey, sizeof(szKey), "F%d", (int)wID);
                if (GetItemValueByID(wID, value.data(), kValueSize, FALSE) == nullptr)
                    value[0] = '\0';
                out += szKey;
                out += '=';
                out += value.data();
                out += '&';
            }
            while (!out.empty() && out.back() == '&') out.pop_back();
            out += "\r\n";
        }
    } else {
        int nReturn = GetReturnNo();
        char szErr[kTextSize], szExtra[kTextSize];
        if (GetErrmsg(szErr, sizeof(szErr)) == nullptr) szErr[0] = '\0';
        if (GetSummaryExtra(szExtra, sizeof(szExtra)) == nullptr) szExtra[0] = '\0';
        std::vector<char> line(2 * kTextSize + 64);
        if (nReturn != 0) {
            SafeSnprintf(line.data(), (int)line.size(), "E|%d|%s|%s", abs(nReturn), szErr, szExtra);
            out = line.data();
        } else if (dwRows == 0) {
            SafeSnprintf(line.data(), (int)line.size(), "I|0|%s|%s", szErr, szExtra);
            out = line.data();
        } else {
            SafeSnprintf(line.data(), (int)line.size(), "0|%d|%s|%s\r\n", (int)dwRows, szErr,
                         szExtra);
            out = line.data();
            WORD n = GetFieldNum();
            for (int i = 0; i < n; ++i) {
                const tagFIELDINFO* fi = GetFieldInfoAt(i);
                char szTriple[kTextSize];
                if (fi == nullptr) {
                    // Without an info the column keeps its place with its id alone.
                    TcVerifyFailed("IXStdImplV2.cpp", 5239, "pFieldInfo!=NULL");
                    SafeSnprintf(szTriple, sizeof(szTriple), "F%d||0|",
                                 (int)m_aFieldRefs[i].FieldID);
                } else {
                    char szName[sizeof(fi->FieldName) + 1];
                    memcpy(szName, fi->FieldName, sizeof(fi->FieldName));
                    szName[sizeof(fi->FieldName)] = '\0';
                    if (strcmp(szName, "sKHH") == 0) m_pFieldInfos[i].FieldID = kCustomerField;
                    SafeSnprintf(szTriple, sizeof(szTriple), "F%d|%s|%d|", (int)fi->FieldID, szName,
                                 (int)fi->Showflag);
                }
                out += szTriple;
            }
            out += "\r\n";
            char* lpContent = GetContentPtr();
            if (lpContent != nullptr) out.append(lpContent, GetContentSize());
        }
    }
    // The output is text: an embedded NUL ends it, as the copy below would.
    text = CClibString(out.c_str());
    if (*pdwLength > (DWORD)text.GetLength()) {
        SafeSnprintf(lpOut, (int)*pdwLength, "%s", (LPCSTR)text);
        *pdwLength = (DWORD)text.GetLength();
        return TRUE;
    }
    IXTrace("CIXCommon::SaveToMIX:缓冲区不足");
    return FALSE;
}

BOOL CIXCommon::LoadFromMOBIX(BOOL bRequest, LPCSTR lpszStruct, const char* lpText,
                              DWORD dwLength) {
    Reset();
    if (lpText == nullptr) dwLength = 0;
    std::string work(lpText ? lpText : "", dwLength);
    const char* end = work.data() + strnlen(work.data(), work.size());

    if (bRequest) {
        if (!CreateStructAs(lpszStruct, nullptr, 0, 0, IX_OPEN_WRITE | IX_OPEN_GROWABLE, 0xB12)) {
            IXTrace("CIXCommon::LoadFromMOBIX:创建结构失败");
            return FALSE;
        }
        for (const std::string& line : Lines(work.data(), end)) {
            std::vector<std::pair<WORD, std::string>> pairs;
            for (const std::string& raw : Split(line, '&')) {
                std::string pair = SkipLeadingBlanks(raw);
                size_t eq = pair.find('=');
                std::string key = Trimmed(pair.substr(0, eq));
                if (!key.empty() && key[0] == 'F') key = Trimmed(key.substr(1));
                if (key.empty()) continue;
                std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
                if (!value.empty()) {
                    std::vector<char> buf(value.begin(), value.end());
                    buf.push_back('\0');
                    UrlDecodeInPlace(buf.data());
                    value = Trimmed(buf.data());
                }
                if (pairs.size() >= IX_MAX_FIELDS) {
                    IXTrace("CIXCommon::LoadFromMOBIX:字段数太多");
                    return FALSE;
                }
                WORD wID = (WORD)atol(key.c_str());
                if (m_dwSpec & IX_SPEC_FULLINFO) {
                    m_dwLastError = IX_ERR_NOTALLOWED;
                    IXTrace("CIXCommon::AddField:当前数据集支持字段信息,不支持当前操作");
                }
                if (!AddFieldDynamic(wID, nullptr, "", 0)) {
                    IXTrace("CIXCommon::AddField:添加字段失败");
                    IXTrace("CIXCommon::LoadFromMOBIX:设置字段失败");
                    return FALSE;
                }
                pairs.emplace_back(wID, value);
            }
            if (pairs.empty()) continue;
            for (const auto& p : pairs) {
                if (!SetItemValue(p.first, p.second.c_str(), FALSE)) {
                    IXTrace("CIXCommon::LoadFromMOBIX:设置字段失败");
                    return FALSE;
                }
            }
            if (!AddEOL()) {
                IXTrace("CIXCommon::LoadFromMOBIX:添加行结束符失败");
                return FALSE;
            }
        }
        if (!SetEOR()) {
            IXTrace("CIXCommon::LoadFromMOBIX:添加请求结束符失败");
            return FALSE;
        }
    } else {
        if (!CreateStructAs(lpszStruct, nullptr, 0, 0, IX_OPEN_WRITE | IX_OPEN_GROWABLE, 0xB22)) {
            IXTrace("CIXCommon::LoadFromMOBIX:创建结构失败");
            return FALSE;
        }
        m_dwSpec |= IX_SPEC_FULLINFO;
        // The status line: X|Y|Z, where Z may hold further bars.
        const char* p = work.data();
        std::string x, y, z;
        const char* rest = end;
        const char* bar1 = (const char*)memchr(p, '|', (size_t)(end - p));
        if (bar1 == nullptr) {
            x.assign(p, end);
        } else {
            x.assign(p, bar1);
            const char* bar2 = (const char*)memchr(bar1 + 1, '|', (size_t)(end - bar1 - 1));
            if (bar2 == nullptr) {
                y.assign(bar1 + 1, end);
            } else {
                y.assign(bar1 + 1, bar2);
                const char* q = bar2 + 1;
                while (q < end && !IsLineBreak(*q)) ++q;
                z.assign(bar2 + 1, q);
                rest = q;
            }
        }
        auto summary = [&](int nReturn, int nTotal) -> BOOL {
            if (SetReturn3(nReturn, z.c_str(), nTotal, nullptr, 0, nullptr)) return TRUE;
            IXTrace("CIXCommon::SetReturn2:设置返回信息异常");
            IXTrace("CIXCommon::SetReturn:设置返回信息异常");
            IXTrace("CIXCommon::LoadFromMOBIX:设置返回信息失败");
            return FALSE;
        };
        if (!x.empty() && (x[0] == 'E' || x[0] == 'I')) {
            long l = atol(y.c_str());
            if (!summary(x[0] == 'E' ? -(int)labs(l) : (int)l, 0)) return FALSE;
        } else {
            std::vector<std::string> lines = Lines(rest, end);
            if (!lines.empty()) {
                std::vector<std::string> items = Split(lines[0], '|');
                for (size_t i = 0; i + 3 <= items.size(); i += 3) {
                    std::string id = SkipLeadingBlanks(items[i]);
                    if (!id.empty() && id[0] == 'F') id = id.substr(1);
                    tagFIELDINFO fi;
                    memset(&fi, 0, sizeof(fi));
                    fi.FieldID = id == "sKHH" ? kCustomerField : (WORD)atol(id.c_str());
                    std::string name = SkipLeadingBlanks(items[i + 1]);
                    strncpy(fi.FieldName, name.c_str(), sizeof(fi.FieldName) - 1);
                    fi.Showflag = (BYTE)atol(SkipLeadingBlanks(items[i + 2]).c_str());
                    if (!AddFieldDynamic(fi.FieldID, &fi, "", 0)) {
                        IXTrace("CIXCommon::AddField:添加字段失败");
                        IXTrace("CIXCommon::LoadFromMOBIX:添加字段定义失败");
                        return FALSE;
                    }
                }
            }
            for (size_t l = 1; l < lines.size(); ++l) {
                std::vector<std::string> items = Split(lines[l], '|');
                // A row's closing bar leaves no value after it.
                if (items.size() > 1 && items.back().empty()) items.pop_back();
                for (const std::string& item : items) {
                    if (!AddItemValue(SkipLeadingBlanks(item).c_str(), FALSE)) {
                        IXTrace("CIXCommon::LoadFromMOBIX:添加字段失败");
                        return FALSE;
                    }
                }
                if (!AddEOL()) {
                    IXTrace("CIXCommon::LoadFromMOBIX:添加行结束符失败");
                    return FALSE;
                }
            }
            if (!summary((int)atol(x.c_str()), (int)atol(y.c_str()))) return FALSE;
        }
    }
    m_dwOpenMode = (m_dwOpenMode & ~0x0Fu) | IX_OPEN_READ;
    return TRUE;
}
