#include "zav_util.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/atomic_file.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "text/text_encoding.h"

namespace core {
namespace {

// Indexed by the simplified character's GBK code; 0 = no traditional form.
uint16_t g_table[65535];
bool g_bLoaded = false;
std::atomic<bool> g_bTraditional{false};
std::atomic<uint32_t> g_nSkinScheme{1};

constexpr size_t kLongestLine = 7;

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void ZavUtil::JTFTLoadTable(const char* pszPath) {
    if (g_bLoaded) return;
    g_bLoaded = true;
    if (pszPath == nullptr) return;
    std::optional<std::string> bytes = platform::ReadWholeFile(pszPath);
    if (!bytes) {
        platform::SystemLogf("display: cannot open %s; texts stay in simplified characters",
                             pszPath);
        return;
    }
    const std::string& s = *bytes;
    size_t nTooLong = 0;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find('\n', i);
        size_t end = j == std::string::npos ? s.size() : j;
        size_t n = end - i;
        if (n > kLongestLine) {
            ++nTooLong;  // not a line of the table's form: skipped whole
        } else if (n >= 5) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data() + i);
            unsigned key = p[2] * 256u + p[3];
            uint16_t value = uint16_t(p[0] * 256u + p[1]);
            if (key < 65535) {
                if (g_table[key] != 0) {
                    fputs("有冲突:", stdout);
                    fwrite(p, 1, 4, stdout);
                    fputc('\n', stdout);
                } else {
                    g_table[key] = value;
                }
            }
        }
        if (j == std::string::npos) break;
        i = j + 1;
    }
    if (nTooLong != 0)
        platform::SystemLogf("display: %zu lines of %s longer than %zu bytes skipped", nTooLong,
                             pszPath, kLongestLine);
}

void ZavUtil::InitJTFTDict() {
    std::string path = CachesPath("home/misc/FT2JT.dat");
    if (!FileExists(path)) path = BundlePath("FT2JT", "dat");
    JTFTLoadTable(path.c_str());
}

bool ZavUtil::JTFTConvertChar(const unsigned char in[2], unsigned char out[2]) {
    out[0] = in[0];
    out[1] = in[1];
    unsigned key = in[0] * 256u + in[1];
    if (key == 65535) return false;
    uint16_t value = g_table[key];
    if (value != 0) {
        out[0] = static_cast<unsigned char>(value >> 8);
        out[1] = static_cast<unsigned char>(value & 0xFF);
    }
    return true;
}

void ZavUtil::JTFTConvertText(const unsigned char* pIn, size_t n, unsigned char* pOut) {
    size_t i = 0;
    while (i < n) {
        if (pIn[i] < 0x80) {
            pOut[i] = pIn[i];
            ++i;
        } else if (i + 1 < n) {
            JTFTConvertChar(pIn + i, pOut + i);
            i += 2;
        } else {
            pOut[i] = 0;
            ++i;
        }
    }
}

std::optional<std::string> ZavUtil::JT2FT(std::string_view text) {
    if (text.empty()) return std::nullopt;
    platform::TextConversion gbk = platform::Utf8ToGbk(text);
    if (!gbk.complete) return std::nullopt;
    std::vector<unsigned char> out(gbk.text.size() + 1, 0);
    JTFTConvertText(reinterpret_cast<const unsigned char*>(gbk.text.data()), gbk.text.size(),
                    out.data());
    size_t n = strnlen(reinterpret_cast<const char*>(out.data()), out.size());
    platform::TextConversion utf8 =
        platform::Gb18030ToUtf8(std::string_view(reinterpret_cast<const char*>(out.data()), n));
    if (!utf8.complete) return std::nullopt;
    return std::move(utf8.text);
}

std::optional<std::string> ZavUtil::F(std::string_view text) {
    if (g_bTraditional.load()) return JT2FT(text);
    return std::string(text);
}

void ZavUtil::SetFTFlag(bool bFlag) { g_bTraditional = bFlag; }
bool ZavUtil::GetFTFlag() { return g_bTraditional.load(); }
void ZavUtil::SetSkinScheme(uint32_t nScheme) { g_nSkinScheme = nScheme; }
uint32_t ZavUtil::GetSkinScheme() { return g_nSkinScheme.load(); }

bool ZavUtil::IsABGG(std::string_view c, int64_t m) {
    if (c.size() != 6) return false;
    auto starts = [&](std::string_view p) { return c.substr(0, p.size()) == p; };
    if (m == 0) {
        if (c[0] == '1' && c[1] >= '5' && c[1] <= '8') return false;
        if (starts("39")) return false;
        return !starts("131");
    }
    if (m == 1) {
        if (c[0] == '5' && c[1] != '8') return false;
        if (starts("880") || starts("20")) return false;
        long n = std::strtol(std::string(c).c_str(), nullptr, 10);
        return n >= 1000 && n < 990000;
    }
    return false;
}

void ZavUtil::ResetForTesting() {
    memset(g_table, 0, sizeof(g_table));
    g_bLoaded = false;
    g_bTraditional = false;
    g_nSkinScheme = 1;
}

}  // namespace core
