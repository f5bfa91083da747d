#include "selfstocklist.h"

#include <zlib.h>

#include <set>
#include <vector>

#include "ixfunc.h"
#include "md5util.h"

namespace selfstock {

namespace {

// The buffers an upload is built in.
constexpr size_t kZipBuffer = 65536;
constexpr size_t kBase64Buffer = 8192;

// The key of a CR LF-ended line: its first 16 bytes, CR LF included, or the
// whole line when shorter.
std::string LineKey(const std::string& strLine) { return strLine.substr(0, 16); }

// The CR LF-ended lines of a text (a last line without CR LF is left out).
std::vector<std::string> Lines(const std::string& str) {
    std::vector<std::string> lines;
    size_t nStart = 0;
    for (size_t n = str.find("\r\n"); n != std::string::npos; n = str.find("\r\n", nStart)) {
        lines.push_back(str.substr(nStart, n + 2 - nStart));
        nStart = n + 2;
    }
    return lines;
}

}  // namespace

bool GroupNameNamesFile(const std::string& strGroup) {
    if (strGroup.empty()) return false;
    for (const char c : strGroup) {
        const bool bOk = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!bOk) return false;
    }
    return true;
}

bool PrepareUpload(const std::string& strList, bool* pbZip, std::string* pstrZip) {
    pstrZip->clear();
    if (strList.size() <= kMaxPlain) *pbZip = false;
    if (*pbZip) {
        std::vector<Bytef> zip(kZipBuffer);
        uLongf nZip = (uLongf)zip.size();
        if (compress(zip.data(), &nZip, reinterpret_cast<const Bytef*>(strList.data()),
                     (uLong)strList.size()) != Z_OK) {
            *pbZip = false;
        } else {
            std::vector<char> text(kBase64Buffer);
            const int nText = IXBase64Encode(zip.data(), (int)nZip, text.data(), (int)text.size());
            // An encoding that does not fit its buffer is too long to send.
            if (nText < 0) return false;
            pstrZip->assign(text.data(), (size_t)nText);
        }
    }
    return *pbZip ? pstrZip->size() <= kMaxInline : strList.size() <= kMaxInline;
}

bool UnpackDownload(const std::string& strPacked, std::string* pstrList) {
    std::vector<BYTE> zip(kMaxList + 1);
    const int nZip =
        IXBase64Decode(strPacked.data(), (int)strPacked.size(), zip.data(), (int)zip.size());
    if (nZip <= 0) return false;
    std::vector<Bytef> list(kMaxList + 1);
    uLongf nList = (uLongf)list.size();
    if (uncompress(list.data(), &nList, zip.data(), (uLong)nZip) != Z_OK) return false;
    // One byte more than a list may hold was offered: filling it means too long.
    if (nList > kMaxList) return false;
    pstrList->assign(reinterpret_cast<const char*>(list.data()), nList);
    return true;
}

std::string Version(const std::string& strList) {
    char szHex[33] = "";
    MD5HexOfBuffer(strList.data(), (DWORD)strList.size(), szHex);
    return szHex;
}

void NormaliseEnd(std::string* pstr) {
    while (!pstr->empty() && (pstr->back() == '\r' || pstr->back() == '\n')) pstr->pop_back();
    pstr->append("\r\n");
}

void CollapseDoubleCR(std::string* pstr) {
    std::string strOut;
    strOut.reserve(pstr->size());
    for (size_t i = 0; i < pstr->size(); ++i) {
        strOut.push_back((*pstr)[i]);
        if ((*pstr)[i] == '\r' && i + 1 < pstr->size() && (*pstr)[i + 1] == '\r') ++i;
    }
    pstr->swap(strOut);
}

std::string Merge(std::string* pstrLocal, std::string strDownloaded) {
    NormaliseEnd(&strDownloaded);
    NormaliseEnd(pstrLocal);
    CollapseDoubleCR(pstrLocal);
    std::string strMerged = *pstrLocal;
    std::set<std::string> keys;
    for (const std::string& strLine : Lines(*pstrLocal)) keys.insert(LineKey(strLine));
    for (const std::string& strLine : Lines(strDownloaded)) {
        const std::string strKey = LineKey(strLine);
        if (keys.count(strKey) == 0 && strKey.find("\r\n") != std::string::npos)
            strMerged += strKey;
    }
    return strMerged;
}

}  // namespace selfstock
