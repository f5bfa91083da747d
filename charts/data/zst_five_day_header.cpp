#include "zst_five_day_header.h"

#include <algorithm>
#include <cstring>

namespace charts {
namespace {

// Little-endian fields of a record that may have arrived short: a field
// that did not arrive whole reads as zero.
class Fields {
public:
    explicit Fields(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    uint8_t U8(size_t at) const { return at < m_bytes.size() ? m_bytes[at] : 0; }
    uint32_t U32(size_t at) const {
        if (at + 4 > m_bytes.size()) return 0;
        return U8(at) | U8(at + 1) << 8 | U8(at + 2) << 16 |
               static_cast<uint32_t>(U8(at + 3)) << 24;
    }
    int16_t I16(size_t at) const {
        if (at + 2 > m_bytes.size()) return 0;
        return static_cast<int16_t>(U8(at) | U8(at + 1) << 8);
    }
    float F32(size_t at) const {
        const uint32_t bits = U32(at);
        float v = 0;
        std::memcpy(&v, &bits, 4);
        return v;
    }

private:
    std::span<const uint8_t> m_bytes;
};

void Put(std::array<uint8_t, mp_5zst_ans::kSize>& out, size_t at, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

mp_5zst_ans mp_5zst_ans::Read(std::span<const uint8_t> bytes) {
    const Fields f(bytes);
    mp_5zst_ans r;
    r.setcode = f.I16(0);
    for (size_t i = 0; i < r.code.size(); ++i) r.code[i] = static_cast<char>(f.U8(2 + i));
    for (int d = 0; d < kDays; ++d) {
        r.ldate[d] = static_cast<int32_t>(f.U32(24 + 4 * d));
        r.fClose[d] = f.F32(44 + 4 * d);
    }
    r.recentnum = f.I16(64);
    r.has_attachinfo = f.U8(66);
    r.jyminlen = f.I16(67);
    r.num = f.I16(69);
    return r;
}

std::array<uint8_t, mp_5zst_ans::kSize> mp_5zst_ans::Write() const {
    std::array<uint8_t, kSize> out{};
    Put(out, 0, static_cast<uint16_t>(setcode), 2);
    for (size_t i = 0; i < code.size(); ++i) out[2 + i] = static_cast<uint8_t>(code[i]);
    for (int d = 0; d < kDays; ++d) {
        Put(out, 24 + 4 * d, static_cast<uint32_t>(ldate[d]), 4);
        uint32_t bits = 0;
        std::memcpy(&bits, &fClose[d], 4);
        Put(out, 44 + 4 * d, bits, 4);
    }
    Put(out, 64, static_cast<uint16_t>(recentnum), 2);
    out[66] = has_attachinfo;
    Put(out, 67, static_cast<uint16_t>(jyminlen), 2);
    Put(out, 69, static_cast<uint16_t>(num), 2);
    return out;
}

int mp_5zst_ans::Days() const { return std::clamp<int>(recentnum, 0, kDays); }

}  // namespace charts
