// Splitting of slash paths into element names, shared by the path walkers:
// '/', space and tab are skipped before each component, a component ends at
// the next '/' or the end, blanks at its end are cut, empty ones skipped.
#pragma once

#include <string>

class XmlPathSplitter {
public:
    explicit XmlPathSplitter(const char* pszPath) : m_copy(pszPath != nullptr ? pszPath : "") {
        m_p = m_copy.data();
        while (IsBlank(*m_p)) ++m_p;
    }

    // True when the path (after leading blanks) starts with "//".
    bool FromRoot() const { return m_p[0] == '/' && m_p[1] == '/'; }

    // The next component, terminated in place, or null at the end.
    const char* Next() {
        for (;;) {
            while (*m_p == '/' || IsBlank(*m_p)) ++m_p;
            if (*m_p == '\0') return nullptr;
            char* pStart = m_p;
            while (*m_p != '\0' && *m_p != '/') ++m_p;
            char* pEnd = m_p;
            if (*m_p != '\0') ++m_p;
            while (pEnd > pStart && IsBlank(pEnd[-1])) --pEnd;
            if (pEnd == pStart) continue;
            *pEnd = '\0';
            return pStart;
        }
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

    std::string m_copy;
    char* m_p;
};
