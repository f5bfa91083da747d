// GBK and UTF-8 to and from UTF-16 on arbitrary bytes: no conversion may read
// or write out of bounds, counts must match conversions, and texts must come
// back unchanged wherever the forms allow it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codepage.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Units the GBK encoder drops: they come only from bytes that are no GBK
// characters (stray 0x80 and 0xFF, bad pairs).
bool HasNoGbkForm(WCHAR u) { return u == 0x20AC || u == 0xFF80 || u == 0xFFFF; }

std::vector<WCHAR> Decode(UINT cp, const char* text, int len) {
    int need = MultiByteToWideChar(cp, 0, text, len, nullptr, 0);
    Check(need >= 0 && need <= len);
    std::vector<WCHAR> out(static_cast<size_t>(need) + 1, 0x7E7E);
    int n = MultiByteToWideChar(cp, 0, text, len, out.data(), need);
    Check(n == need);
    Check(out[static_cast<size_t>(need)] == 0x7E7E);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::vector<char> Encode(UINT cp, const std::vector<WCHAR>& units) {
    if (units.empty()) return {};
    int count = static_cast<int>(units.size());
    int need = WideCharToMultiByte(cp, 0, units.data(), count, nullptr, 0);
    Check(need >= 0 && need <= 3 * count);
    std::vector<char> out(static_cast<size_t>(need) + 1, '~');
    int n = WideCharToMultiByte(cp, 0, units.data(), count, out.data(), need);
    Check(n == need);
    Check(out[static_cast<size_t>(need)] == '~');
    out.resize(static_cast<size_t>(n));
    return out;
}

void GbkRoundTrip(const char* data, int len) {
    std::vector<WCHAR> units = Decode(936, data, len);
    std::vector<char> gbk = Encode(936, units);
    std::vector<WCHAR> kept;
    for (WCHAR u : units)
        if (!HasNoGbkForm(u)) kept.push_back(u);
    if (gbk.empty()) {
        Check(kept.empty());
        return;
    }
    // Everything with a GBK form decodes back to itself, and GBK text
    // written by the encoder survives a second round unchanged.
    Check(Decode(936, gbk.data(), static_cast<int>(gbk.size())) == kept);
    Check(Encode(936, kept) == gbk);
}

void Utf8RoundTrip(const char* data, int len) {
    std::vector<WCHAR> units = Decode(CP_UTF8, data, len);
    std::vector<char> utf8 = Encode(CP_UTF8, units);
    if (utf8.empty()) return;
    // Every unit, surrogate halves and U+FFFD included, has a UTF-8 form
    // the decoder reads back as the same unit.
    Check(Decode(CP_UTF8, utf8.data(), static_cast<int>(utf8.size())) == units);
}

// Cut conversions: the output must stay inside its size and end in a NUL.
void CutConversions(const char* data, int len, int size) {
    std::vector<char> out(static_cast<size_t>(size) + 1, '~');
    int n = Utf8ToCodePage(data, len, 936, out.data(), size);
    Check(n >= 0 && n <= size - 1 && out[static_cast<size_t>(n)] == '\0');
    Check(out[static_cast<size_t>(size)] == '~');
    n = CodePageToUtf8(data, len, 936, out.data(), size);
    Check(n >= 0 && n <= size - 1 && out[static_cast<size_t>(n)] == '\0');
    Check(out[static_cast<size_t>(size)] == '~');

    std::vector<WCHAR> units(static_cast<size_t>(len) / 2);
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(WCHAR));
    for (UINT cp : {936u, static_cast<UINT>(CP_UTF8)}) {
        std::fill(out.begin(), out.end(), '~');
        n = WideCharToMultiByte(cp, 0, units.data(), static_cast<int>(units.size()), out.data(),
                                size);
        Check(n >= 0 && n <= size && out[static_cast<size_t>(size)] == '~');
    }
    std::vector<WCHAR> wide(static_cast<size_t>(size) + 1, 0x7E7E);
    for (UINT cp : {936u, static_cast<UINT>(CP_UTF8)}) {
        n = MultiByteToWideChar(cp, 0, data, len, wide.data(), size);
        Check(n >= 0 && n <= size && wide[static_cast<size_t>(size)] == 0x7E7E);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 16) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    int len = static_cast<int>(size);
    GbkRoundTrip(text, len);
    Utf8RoundTrip(text, len);
    CutConversions(text, len, 1 + data[0] % 64);
    return 0;
}
