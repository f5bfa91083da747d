// CIXCommon: finishing a written dataset. The header, field tag and summary
// lines are inserted in front of the rows already written; an answer whose
// writing failed is replaced by the fatal summary alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "collection/clibstr.h"
#include "feature/iximplv2.h"
#include "ixfunc.h"

namespace {

constexpr DWORD kNumberSize = 260;    // a formatted number or one tag
constexpr DWORD kTagLineSize = 4096;  // the escaped field tag line
constexpr DWORD kHeaderSize = 260;    // the header line

// The fatal summary texts in GBK (code page 936), the dataset's own code
// page unless it is marked UTF-8; SummaryText converts them for the latter.
LPCSTR FatalText(DWORD dwCode) {
    static const char* const kTexts[] = {
        // 数据字典缓冲区溢出!
        "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xBB\xBA\xB3\xE5\xC7\xF8\xD2\xE7\xB3\xF6!",
        // 数据字典加密失败!
        "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xBC\xD3\xC3\xDC\xCA\xA7\xB0\xDC!",
        // 数据字典BASE64编码错误!
        "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\x42\x41\x53\x45\x36\x34\xB1\xE0\xC2\xEB\xB4\xED\xCE\xF3!",
        // 数据字典转义字编码错误!
        "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xD7\xAA\xD2\xE5\xD7\xD6\xB1\xE0\xC2\xEB\xB4\xED\xCE\xF3!",
        // 数据字典堆栈溢出!
        "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xB6\xD1\xD5\xBB\xD2\xE7\xB3\xF6!",
        // 数据字典插入过长数据!
        "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xB2\xE5\xC8\xEB\xB9\xFD\xB3\xA4\xCA\xFD\xBE\xDD!",
        // 数据字典返回信息溢出!
        "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xB7\xB5\xBB\xD8\xD0\xC5\xCF\xA2\xD2\xE7\xB3\xF6!",
        // 数据字典返回附件溢出!
        "\xCA\xFD\xBE\xDD\xD7\xD6\xB5\xE4\xB7\xB5\xBB\xD8\xB8\xBD\xBC\xFE\xD2\xE7\xB3\xF6!",
    };
    if (dwCode >= 1 && dwCode <= 8) return kTexts[dwCode - 1];
    return "\xC6\xE4\xCB\xFB\xD6\xC2\xC3\xFC\xB4\xED\xCE\xF3!";  // 其他致命错误!
}

// A GBK text as the dataset carries it: unchanged, or in UTF-8 when the
// dataset is marked so.
CClibString SummaryText(LPCSTR lpszGbk, DWORD dwSpec) {
    CClibString text(lpszGbk);
    if (dwSpec & IX_SPEC_UTF8) text = CClibString::EncodeUtf8(text, 936);
    return text;
}

// The escaped form of nLength bytes, or false when escaping fails.
bool Escape(const void* lpBytes, int nLength, std::vector<char>& out) {
    out.assign((size_t)(2 * nLength + 2), '\0');
    return IXEscape((const BYTE*)lpBytes, nLength, out.data(), (int)out.size()) >= 0;
}

}  // namespace

BOOL CIXCommon::InsertToBuffer(DWORD dwOffset, const void* lpBytes, DWORD dwLength) {
    if (lpBytes == nullptr) {
        m_dwFatal = IX_ERR_NULLVALUE;
        IXTrace("CIXCommon::InsertToBuffer:参数为空");
        return FALSE;
    }
    if (!EnsureBuffer(dwLength + m_dwLength + 1)) {
        m_dwFatal = 1;
        IXTrace("CIXCommon::InsertToBuffer:缓冲区不足");
        return FALSE;
    }
    if (dwOffset > m_dwLength) dwOffset = m_dwLength;
    DropColumnBars();
    memmove(m_lpBuffer + dwOffset + dwLength, m_lpBuffer + dwOffset, m_dwLength - dwOffset);
    memcpy(m_lpBuffer + dwOffset, lpBytes, dwLength);
    m_dwLength += dwLength;
    m_lpBuffer[m_dwLength] = '\0';
    return TRUE;
}

BOOL CIXCommon::AddVerTag() {
    if (!CheckWrite("AddVerTag", 0)) return FALSE;
    int nEol = 0;
    LPCSTR lpEol = IXLineEnd(m_dwSpec, &nEol);
    char szHeader[kHeaderSize];
    int n = snprintf(szHeader, sizeof(szHeader), "%sSPEC=%d,STRUCT=%s%s", "IX,", (int)m_dwSpec,
                     m_szStruct, lpEol);
    if (n < 0 || n >= (int)sizeof(szHeader)) n = (int)sizeof(szHeader) - 1;
    return InsertToBuffer(0, szHeader, (DWORD)n);
}

BOOL CIXCommon::AddFieldTag(DWORD dwOffset) {
    if (!CheckWrite("AddFieldTag", 0)) return FALSE;
    if (m_wFieldNum >= IX_MAX_FIELDS) {
        m_dwLastError = IX_ERR_NOTALLOWED;
        IXTrace("CIXCommon::AddFieldTag:字段数太多");
        return FALSE;
    }
    char szLine[kTagLineSize];
    DWORD dwUsed = 0;
    const DWORD dwLimit = kTagLineSize - 1;
    for (int p = 0; p < m_wFieldNum; ++p) {
        int c = m_awColByPhy[p];
        char szTag[kNumberSize];
        int n;
        LPCSTR lpszKey = (c < IX_MAX_FIELDS) ? m_apKeys[c] : nullptr;
        WORD wID = (c < IX_MAX_FIELDS) ? m_aFieldRefs[c].FieldID : 0;
        if (m_dwSpec & IX_SPEC_FULLINFO) {
            if (m_pFieldInfos == nullptr || m_nFieldInfoCount == 0) {
                IXTrace("CIXCommon::AddFieldTag:字段数为空");
                return FALSE;
            }
            if (c >= m_nFieldInfoCount) {
                IXTrace("CIXCommon::AddFieldTag:字段信息异常");
                return FALSE;
            }
            const tagFIELDINFO& fi = m_pFieldInfos[c];
            char szName[sizeof(fi.FieldName) + 1];
            memcpy(szName, fi.FieldName, sizeof(fi.FieldName));
            szName[sizeof(fi.FieldName)] = '\0';
            CClibString key((m_dwSpec & IX_SPEC_KEYS) && lpszKey ? lpszKey : "");
            CClibString name(szName);
            if (m_dwSpec & IX_SPEC_UTF8) {
                key = CClibString::EncodeUtf8(key, 936);
                name = CClibString::EncodeUtf8(name, 936);
            }
            n = snprintf(szTag, sizeof(szTag), "%d,%s,%s,%d,%d,%d,%d,%d", (int)wID, (LPCSTR)key,
                         (LPCSTR)name, (int)fi.DataType, (int)fi.DispFlag, (int)fi.ExpType,
                         (int)fi.Showflag, (int)fi.Cacheflag);
        } else if ((m_dwSpec & IX_SPEC_KEYS) && lpszKey != nullptr && lpszKey[0] != '\0') {
            n = snprintf(szTag, sizeof(szTag), "%d,%s", (int)wID, lpszKey);
        } else {
            n = snprintf(szTag, sizeof(szTag), "%d", (int)wID);
        }
        DWORD dwWritten = 0, dwNeeded = 0, dwFatal = 0;
        if (n < 0 || n >= (int)sizeof(szTag) || dwUsed >= dwLimit ||
            !IXTryEncode((const BYTE*)szTag, (WORD)n, FALSE, FALSE, FALSE, szLine + dwUsed,
                         dwLimit + 1 - dwUsed, &dwWritten, &dwNeeded, &dwFatal) ||
            dwUsed + dwWritten + 1 > dwLimit) {
            IXTrace("CIXCommon::AddFieldTag:标记异常");
            return FALSE;
        }
        dwUsed += dwWritten;
        szLine[dwUsed++] = '|';
    }
    int nEol = 0;
    LPCSTR lpEol = IXLineEnd(m_dwSpec, &nEol);
    if (dwUsed + (DWORD)nEol > dwLimit) {
        IXTrace("CIXCommon::AddFieldTag:标记异常");
        return FALSE;
    }
    memcpy(szLine + dwUsed, lpEol, (size_t)nEol);
    dwUsed += (DWORD)nEol;
    return InsertToBuffer(dwOffset, szLine, dwUsed);
}

BOOL CIXCommon::SetEOR() {
    if (!CheckWrite("SetEOR", 1)) return FALSE;
    if (!IsVersion2()) return TRUE;
    if (!AddVerTag()) {
        IXTrace("CIXCommon::SetEOR:调用AddVerTag失败");
        return FALSE;
    }
    if (!AddFieldTag(HeaderLineEnd())) {
        IXTrace("CIXCommon::SetEOR:调用AddFieldTag失败");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::SetAttachAndEOR(const BYTE* lpAttach, DWORD dwLength) {
    if (!CheckWrite("SetAttachAndEOR", 1)) return FALSE;
    if (IsVersion2()) {
        if (!AddVerTag()) {
            IXTrace("CIXCommon::SetAttachAndEOR:调用AddVerTag失败");
            return FALSE;
        }
        if (!AddFieldTag(HeaderLineEnd())) {
            IXTrace("CIXCommon::SetAttachAndEOR:调用AddFieldTag失败");
            return FALSE;
        }
    }
    if (lpAttach != nullptr && dwLength != 0 && !AddAttach(lpAttach, dwLength)) {
        IXTrace("CIXCommon::SetAttachAndEOR:调用AddAttach失败");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::AddAttach(const BYTE* lpAttach, DWORD dwLength) {
    if (!CheckWrite("AddAttach", 0)) return FALSE;
    // The block is never grown into: it has to fit the buffer as it is.
    if (m_lpBuffer == nullptr || dwLength > 0xFFFFFFFFu - 6 - m_dwLength ||
        m_dwLength + dwLength + 6 >= m_dwCapacity) {
        m_dwFatal = 8;
        IXTrace("CIXCommon::AddAttach:附件溢出");
        return FALSE;
    }
    BYTE* p = (BYTE*)m_lpBuffer + m_dwLength;
    *p++ = 0x00;
    if (dwLength != 0) memcpy(p, lpAttach, dwLength);
    p += dwLength;
    p[0] = (BYTE)dwLength;
    p[1] = (BYTE)(dwLength >> 8);
    p[2] = (BYTE)(dwLength >> 16);
    p[3] = (BYTE)(dwLength >> 24);
    p[4] = 0x0C;
    p[5] = 0x00;
    m_dwLength += dwLength + 6;
    return TRUE;
}

BOOL CIXCommon::SetReturn(int nReturnNo, LPCSTR lpszErrmsg, int nTotal) {
    if (!SetReturn3(nReturnNo, lpszErrmsg, nTotal, nullptr, 0, nullptr)) {
        IXTrace("CIXCommon::SetReturn2:设置返回信息异常");
        IXTrace("CIXCommon::SetReturn:设置返回信息异常");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::SetReturn3(int nReturnNo, LPCSTR lpszErrmsg, int nTotal, const BYTE* lpCookies,
                           int nCookieLength, LPCSTR lpszExtra) {
    if (!(m_dwOpenMode & IX_OPEN_GROWABLE) && m_lpBuffer == nullptr) {
        IXTrace("CIXCommon::SetReturn3:缓冲区为空");
        return FALSE;
    }
    int nEol = 0;
    LPCSTR lpEol = IXLineEnd(m_dwSpec, &nEol);
    bool bFatal = m_dwFatal != 0;
    DWORD dwCode = m_dwFatal;
    if (!bFatal && IsVersion2()) {
        if (!AddVerTag() || !AddFieldTag(HeaderLineEnd())) {
            bFatal = true;
            dwCode = m_dwFatal != 0 ? 7 : 0;
        }
    }
    if (!bFatal) {
        std::vector<char> cookies(1, '\0');
        if (lpCookies != nullptr && nCookieLength > 0 && !Escape(lpCookies, nCookieLength, cookies))
            cookies.assign(1, '\0');
        std::string extra;
        if (lpszExtra != nullptr && lpszExtra[0] != '\0') {
            std::vector<char> esc;
            extra = "P";
            if (Escape(lpszExtra, (int)strlen(lpszExtra), esc)) extra += esc.data();
        }
        std::vector<char> errmsg(1, '\0');
        if (lpszErrmsg != nullptr && lpszErrmsg[0] != '\0') {
            CClibString text(lpszErrmsg);
            if (m_dwSpec & IX_SPEC_UTF8) text = CClibString::EncodeUtf8(text, 936);
            if (!Escape((LPCSTR)text, text.GetLength(), errmsg)) {
                // IXCOMMON,ERRINFO转义编码错误!
                CClibString bad = SummaryText(
                    "IXCOMMON,ERRINFO\xD7\xAA\xD2\xE5\xB1\xE0\xC2\xEB\xB4\xED\xCE\xF3!", m_dwSpec);
                errmsg.assign((LPCSTR)bad, (LPCSTR)bad + bad.GetLength() + 1);
            }
        }
        size_t nWork = strlen(errmsg.data()) + strlen(cookies.data()) + 1024;
        std::vector<char> line(nWork);
        int n =
            snprintf(line.data(), nWork, "%-d%c%s%c%-d%c%s%c%s%c%s", nReturnNo, '|', errmsg.data(),
                     '|', nTotal, '|', cookies.data(), '|', extra.c_str(), '|', lpEol);
        if (n < 0 || (size_t)n >= nWork) {
            bFatal = true;
            dwCode = 7;
        } else {
            DWORD dwOffset = IsVersion2() ? HeaderLineEnd() : 0;
            if (!IsAnswer()) {
                TcVerifyFailed("IXStdImplV2.cpp", 3461, "dwSummaryLineNo!=(DWORD)ULONG_MAX");
                dwOffset = m_dwLength;
            }
            if (InsertToBuffer(dwOffset, line.data(), (DWORD)n)) return TRUE;
            bFatal = true;
            dwCode = m_dwFatal != 0 ? m_dwFatal : 7;
        }
    }

    // The answer becomes the fatal summary alone.
    m_dwLength = 0;
    if (m_lpBuffer != nullptr) m_lpBuffer[0] = '\0';
    DropColumnBars();
    m_dwFatal = 0;
    m_bRowStarted = 0;
    m_dwLineOffset = 0;
    if (IsVersion2()) {
        if (!AddVerTag()) {
            IXTrace("CIXCommon::SetReturn3:调用AddVerTag失败");
            return FALSE;
        }
        if (!AddFieldTag(HeaderLineEnd())) {
            IXTrace("CIXCommon::SetReturn3:调用AddFieldTag失败");
            return FALSE;
        }
    }
    char szLine[kNumberSize];
    int n = snprintf(szLine, sizeof(szLine), "%-d%c%s(%d)%c%-d%c%s%c%s%c%s", -2, '|',
                     (LPCSTR)SummaryText(FatalText(dwCode), m_dwSpec), (int)dwCode, '|', 0, '|', "",
                     '|', "", '|', lpEol);
    if (n < 0 || n >= (int)sizeof(szLine)) {
        IXTrace("CIXCommon::SetReturn3:缓冲区太小");
        return FALSE;
    }
    DWORD dwOffset = IsVersion2() ? HeaderLineEnd() : 0;
    if (!IsAnswer()) {
        TcVerifyFailed("IXStdImplV2.cpp", 3505, "dwSummaryLineNo!=(DWORD)ULONG_MAX");
        dwOffset = m_dwLength;
    }
    if (!InsertToBuffer(dwOffset, szLine, (DWORD)n)) {
        m_dwFatal = 1;
        IXTrace("CIXCommon::SetReturn3:插入字段失败");
        return FALSE;
    }
    return TRUE;
}
