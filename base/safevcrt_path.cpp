// Path helpers: the module's folder, full paths relative to the executable,
// separator clean-up, and the title and extension of a file name.
#include <cstring>
#include <string>
#include <vector>

#include "safevcrt.h"

namespace {

constexpr size_t kPathMaxPathChars = MAX_PATH - 1;

// Shared buffer of GetModuleDirectory when the caller gives none.
char g_szModuleFolder[MAX_PATH];

bool PathIsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

void TrimBlanks(std::string& strText) {
    size_t nBegin = 0;
    while (nBegin < strText.size() && PathIsBlank(strText[nBegin])) ++nBegin;
    size_t nEnd = strText.size();
    while (nEnd > nBegin && PathIsBlank(strText[nEnd - 1])) --nEnd;
    strText = strText.substr(nBegin, nEnd - nBegin);
}

// Copies the text into the buffer cut to nSize - 1 characters.
LPSTR StoreCut(LPSTR lpszBuffer, int nSize, const std::string& strText) {
    size_t nLen = std::min(strText.size(), static_cast<size_t>(nSize) - 1);
    memcpy(lpszBuffer, strText.data(), nLen);
    lpszBuffer[nLen] = '\0';
    return lpszBuffer;
}

std::string FromCut(LPCSTR lpszText, size_t nMax) {
    if (lpszText == nullptr) return std::string();
    return std::string(lpszText, strnlen(lpszText, nMax));
}

// Characters around which NormalizeFullPath drops blanks.
bool IsPathPunctuation(char c) { return c != '\0' && strchr("/\\:?\";|<>", c) != nullptr; }

// Length of the network prefix "//host/" (or with backslashes) of a text, 0
// when it is not in network form. A host without a following separator
// counts to the end of the text.
size_t NetworkPrefixLength(const std::string& strText) {
    if (strText.size() < 2 || !IsSeparator(strText[0]) || strText[1] != strText[0]) return 0;
    size_t nPos = 2;
    while (nPos < strText.size() && !IsSeparator(strText[nPos])) ++nPos;
    return nPos < strText.size() ? nPos + 1 : nPos;
}

// Rewrites the part of a path after its root: collapses slashes and
// resolves components made only of dots and followed by '/'.
std::string ResolveDots(const std::string& strRest, bool bSlashFirst) {
    // Components split at runs of '/', each remembering whether a slash
    // followed it.
    struct Component {
        std::string strText;
        bool bSlash;
    };
    std::vector<Component> components;
    size_t nPos = 0;
    while (nPos < strRest.size()) {
        while (nPos < strRest.size() && strRest[nPos] == '/') ++nPos;
        if (nPos >= strRest.size()) break;
        size_t nEnd = strRest.find('/', nPos);
        if (nEnd == std::string::npos) nEnd = strRest.size();
        components.push_back({strRest.substr(nPos, nEnd - nPos), nEnd < strRest.size()});
        nPos = nEnd;
    }

    std::string strOut = bSlashFirst ? "/" : "";
    std::vector<size_t> removable;  // start of each component ".." may remove
    for (const Component& c : components) {
        bool bAllDots = c.strText.find_first_not_of('.') == std::string::npos;
        if (bAllDots && c.bSlash) {
            size_t nClimb = c.strText.size() - 1;
            while (nClimb > 0 && !removable.empty()) {
                strOut.resize(removable.back());
                removable.pop_back();
                --nClimb;
            }
            if (nClimb > 0) {
                // Nothing left to climb out of: the rest stays as written.
                strOut.append(nClimb + 1, '.');
                strOut += '/';
            }
            continue;
        }
        removable.push_back(strOut.size());
        strOut += c.strText;
        if (c.bSlash) strOut += '/';
    }
    return strOut;
}

}  // namespace

LPSTR GetModuleDirectory(HMODULE hModule, LPSTR lpszBuffer, int nSize) {
    if (lpszBuffer == nullptr) {
        lpszBuffer = g_szModuleFolder;
        nSize = MAX_PATH;
    }
    if (nSize < 1) return lpszBuffer;
    GetModuleFileName(hModule, lpszBuffer, static_cast<DWORD>(nSize));
    char* lpSlash = strrchr(lpszBuffer, '/');
    char* lpBackslash = strrchr(lpszBuffer, '\\');
    char* lpLast = lpSlash > lpBackslash ? lpSlash : lpBackslash;
    if (lpLast != nullptr) lpLast[1] = '\0';
    return lpszBuffer;
}

LPSTR MakeModulePath(LPCSTR lpszName, LPSTR lpszBuffer, int nSize) {
    char szBase[MAX_PATH];
    GetModuleDirectory(nullptr, szBase, sizeof(szBase));
    return NormalizeFullPath(szBase, lpszName, lpszBuffer, nSize);
}

LPSTR NormalizeFullPath(LPCSTR lpszBase, LPCSTR lpszName, LPSTR lpszBuffer, int nSize) {
    if (lpszBuffer == nullptr || nSize < 1) return lpszBuffer;

    // 1. The name, trimmed and unquoted.
    std::string strText = FromCut(lpszName, static_cast<size_t>(nSize) - 1);
    TrimBlanks(strText);
    if (strText.size() >= 2 && strText.front() == '"' && strText.back() == '"') {
        strText = strText.substr(1, strText.size() - 2);
        TrimBlanks(strText);
    }

    // 2. No blanks around separators and the other path punctuation.
    std::string strTight;
    for (size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] == ' ') {
            size_t nEnd = strText.find_first_not_of(' ', i);
            bool bBefore = nEnd != std::string::npos && IsPathPunctuation(strText[nEnd]);
            bool bAfter = !strTight.empty() && IsPathPunctuation(strTight.back());
            if (bBefore || bAfter) {
                i = (nEnd == std::string::npos ? strText.size() : nEnd) - 1;
                continue;
            }
        }
        strTight += strText[i];
    }
    TrimBlanks(strTight);

    // 3. The root: complete paths stay, others are joined to the base.
    std::string strBase = FromCut(lpszBase, kPathMaxPathChars);
    std::string strFull;
    if (NetworkPrefixLength(strTight) > 0 || strTight.find(':') != std::string::npos) {
        strFull = strTight;
    } else if (!strTight.empty() && IsSeparator(strTight[0])) {
        size_t nNetwork = NetworkPrefixLength(strBase);
        strFull = nNetwork > 0 ? strBase.substr(0, nNetwork) + strTight : strTight;
    } else {
        strFull = strBase + strTight;
    }
    if (strFull.size() > kPathMaxPathChars) strFull.resize(kPathMaxPathChars);
    if (strFull.size() > static_cast<size_t>(nSize) - 1)
        strFull.resize(static_cast<size_t>(nSize) - 1);

    // 4. The part left as it is: a network host, a leading slash, or the
    // first character of a text whose second character is '/'.
    size_t nKeep = NetworkPrefixLength(strFull);
    if (nKeep == 0 && !strFull.empty() && strFull[0] == '/') {
        nKeep = 1;
    } else if (nKeep == 0 && strFull.size() >= 2 && strFull[1] == '/') {
        nKeep = 1;
    }
    std::string strKept = strFull.substr(0, nKeep);
    std::string strRest = strFull.substr(nKeep);

    // 5. The rest, with '/' only, resolved component by component. A kept
    // part that does not end in a separator keeps the slash after it.
    for (char& c : strRest) {
        if (c == '\\') c = '/';
    }
    bool bSlashFirst =
        !strKept.empty() && !IsSeparator(strKept.back()) && !strRest.empty() && strRest[0] == '/';
    return StoreCut(lpszBuffer, nSize, strKept + ResolveDots(strRest, bSlashFirst));
}

LPSTR NormalizePathSeparators(LPSTR lpszBuffer, int nSize) {
    if (lpszBuffer == nullptr || nSize < 1) return lpszBuffer;
    std::string strText = FromCut(lpszBuffer, static_cast<size_t>(nSize) - 1);
    TrimBlanks(strText);
    for (char& c : strText) {
        if (c == '\\') c = '/';
    }

    // Trim every component between the separators '/' and ':'.
    std::string strTrimmed;
    size_t nPos = 0;
    while (nPos <= strText.size()) {
        size_t nEnd = strText.find_first_of("/:", nPos);
        if (nEnd == std::string::npos) nEnd = strText.size();
        std::string strPart = strText.substr(nPos, nEnd - nPos);
        TrimBlanks(strPart);
        strTrimmed += strPart;
        if (nEnd < strText.size()) strTrimmed += strText[nEnd];
        nPos = nEnd + 1;
    }

    // Collapse "//" and "::" runs, keeping a leading "//" (network form).
    std::string strOut;
    for (size_t i = 0; i < strTrimmed.size(); ++i) {
        char c = strTrimmed[i];
        bool bRepeat = (c == '/' || c == ':') && !strOut.empty() && strOut.back() == c;
        if (bRepeat && !(i == 1 && c == '/')) continue;
        strOut += c;
    }
    return StoreCut(lpszBuffer, nSize, strOut);
}

LPSTR NormalizeFolderPath(LPSTR lpszBuffer, int nSize) {
    if (lpszBuffer == nullptr || nSize < 1) return lpszBuffer;
    NormalizePathSeparators(lpszBuffer, nSize);
    size_t nLen = strlen(lpszBuffer);
    if (nLen > 0 && lpszBuffer[nLen - 1] != '/' && nLen + 1 < static_cast<size_t>(nSize)) {
        lpszBuffer[nLen] = '/';
        lpszBuffer[nLen + 1] = '\0';
    }
    return lpszBuffer;
}

LPSTR GetFileTitle(LPCSTR lpszPath, LPSTR lpszBuffer, int nSize) {
    if (lpszBuffer == nullptr || nSize < 1) return lpszBuffer;
    std::string strPath = FromCut(lpszPath, std::string::npos);
    size_t nStart = 0;
    size_t nEnd = strPath.size();
    bool bDot = false;
    for (size_t i = strPath.size(); i > 0; --i) {
        char c = strPath[i - 1];
        if (IsSeparator(c)) {
            nStart = i;
            break;
        }
        if (c == '.' && !bDot) {
            bDot = true;
            nEnd = i - 1;
        }
    }
    return StoreCut(lpszBuffer, nSize, strPath.substr(nStart, nEnd - nStart));
}

LPSTR GetFileExtension(LPCSTR lpszPath, LPSTR lpszBuffer, int nSize) {
    if (lpszBuffer == nullptr || nSize < 1) return lpszBuffer;
    std::string strPath = FromCut(lpszPath, std::string::npos);
    std::string strExtension;
    for (size_t i = strPath.size(); i > 0; --i) {
        char c = strPath[i - 1];
        if (IsSeparator(c)) break;
        if (c == '.') {
            strExtension = strPath.substr(i);
            break;
        }
    }
    return StoreCut(lpszBuffer, nSize, strExtension);
}
