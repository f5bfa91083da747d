// Reading the IX answer of a named service that a data service sent: the
// return number and message, the rows and their values by key.
#pragma once

#include <string>
#include <vector>

#include "feature/iximplv2.h"

namespace zav {
namespace mobile {

// An IX answer read from a job's body (the body is copied: the reader works
// in place).
class IXAnswerReader {
public:
    IXAnswerReader(const char* lpszName, const char* pBody, DWORD dwLen)
        : m_buffer(pBody != nullptr ? pBody : "", pBody != nullptr ? pBody + dwLen : nullptr) {
        m_buffer.push_back('\0');
        m_bOpen = m_ix.CreateStructToNodeRead(lpszName, m_buffer.data(), dwLen) != FALSE;
    }
    int ReturnNo() { return m_bOpen ? m_ix.GetReturnNo() : -1; }
    int Rows() { return m_bOpen ? m_ix.GetTotalReturn() : 0; }
    bool Row(int n) { return m_bOpen && m_ix.MoveToLine((DWORD)n) != FALSE; }
    // The value of the key in the current row, read into nMax + 2 bytes (a
    // longer text comes back cut to nMax + 1 bytes, so a caller can tell);
    // empty when the row has no such field.
    std::string Text(const char* lpszKey, size_t nMax) {
        std::vector<char> out(nMax + 2, '\0');
        if (m_ix.GetItemValue(lpszKey, out.data(), (DWORD)out.size(), FALSE) == nullptr) return "";
        return std::string(out.data());
    }
    LONG Long(const char* lpszKey) { return m_ix.GetItemLongValue(lpszKey); }
    std::string Errmsg() {
        char sz[128] = "";
        if (m_bOpen) m_ix.GetErrmsg(sz, sizeof(sz));
        return sz;
    }

private:
    std::vector<char> m_buffer;
    CIXCommon m_ix;
    bool m_bOpen;
};

}  // namespace mobile
}  // namespace zav
