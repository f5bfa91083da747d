// Little-endian fields and length-prefixed blocks as the family-11 bodies
// carry them: a block is a 16-bit length followed by that many bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace loopback {

using Bytes = std::vector<uint8_t>;

// Appends fields to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(Bytes& out) : out_(out) {}
    void U8(uint32_t v) { out_.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v));
        U32(static_cast<uint32_t>(v >> 32));
    }
    // Not inlined: g++ 12 reports false out-of-bounds copies when it folds
    // a vector's growth into callers that have just built it.
    [[gnu::noinline]] void Raw(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    void Raw(const Bytes& data) { Raw(data.data(), data.size()); }
    // A NUL-terminated text.
    void Text(const std::string& text) { Raw(text.c_str(), text.size() + 1); }
    // A block: 16-bit length, then the bytes (cut to 65535).
    void Block(const Bytes& data) {
        const size_t n = data.size() > 0xFFFF ? 0xFFFF : data.size();
        U16(static_cast<uint32_t>(n));
        Raw(data.data(), n);
    }
    size_t size() const { return out_.size(); }

private:
    Bytes& out_;
};

// Reads fields from a byte range; every read fails (false) instead of
// running past the end. The reads at an offset ("...At") count from the
// start of the range, leave the position alone and give 0 for a field that
// does not lie wholly inside the range.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : begin_(data), p_(data), end_(data + size) {}
    explicit ByteReader(const Bytes& data) : ByteReader(data.data(), data.size()) {}
    size_t left() const { return static_cast<size_t>(end_ - p_); }
    const uint8_t* here() const { return p_; }
    bool Skip(size_t n) {
        if (left() < n) return false;
        p_ += n;
        return true;
    }
    bool U8(uint8_t* v) {
        if (left() < 1) return false;
        *v = *p_++;
        return true;
    }
    bool U16(uint16_t* v) {
        if (left() < 2) return false;
        *v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return true;
    }
    bool U32(uint32_t* v) {
        if (left() < 4) return false;
        *v = static_cast<uint32_t>(p_[0]) | (static_cast<uint32_t>(p_[1]) << 8) |
             (static_cast<uint32_t>(p_[2]) << 16) | (static_cast<uint32_t>(p_[3]) << 24);
        p_ += 4;
        return true;
    }
    uint8_t U8At(size_t at) const { return static_cast<uint8_t>(At(at, 1)); }
    uint16_t U16At(size_t at) const { return static_cast<uint16_t>(At(at, 2)); }
    uint32_t U32At(size_t at) const { return static_cast<uint32_t>(At(at, 4)); }
    uint64_t U64At(size_t at) const { return At(at, 8); }
    bool Raw(size_t n, Bytes* out) {
        if (left() < n) return false;
        out->assign(p_, p_ + n);
        p_ += n;
        return true;
    }
    // A block's bytes (its length word dropped).
    bool Block(Bytes* out) {
        uint16_t n = 0;
        const uint8_t* start = p_;
        if (!U16(&n) || left() < n) {
            p_ = start;
            return false;
        }
        return Raw(n, out);
    }

private:
    uint64_t At(size_t at, size_t width) const {
        const size_t size = static_cast<size_t>(end_ - begin_);
        if (at > size || size - at < width) return 0;
        uint64_t v = 0;
        for (size_t i = width; i-- > 0;) v = (v << 8) | begin_[at + i];
        return v;
    }

    const uint8_t* begin_;
    const uint8_t* p_;
    const uint8_t* end_;
};

}  // namespace loopback
