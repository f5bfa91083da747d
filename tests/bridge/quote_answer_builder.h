// Builds quote answers by hand, field by field, from the published byte
// layout: little-endian integers, IEEE single floats and zero-padded GB18030
// texts (encoded by iconv). Kept apart from the parsers' own code so a
// layout mistake on one side shows up as a test failure.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "iconv_text.h"
#include "value/value.h"

namespace quotetest {

// The GB18030 bytes of a UTF-8 text, by iconv.
inline std::string Gb18030(const std::string& utf8) {
    std::string out;
    if (!testsupport::Iconv("GB18030", "UTF-8", utf8, &out)) throw std::runtime_error("iconv");
    return out;
}

class AnswerBytes {
public:
    AnswerBytes& U8(uint8_t v) {
        m_data.push_back(v);
        return *this;
    }
    AnswerBytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    AnswerBytes& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    AnswerBytes& F32(float f) {
        uint32_t u;
        memcpy(&u, &f, 4);
        return U32(u);
    }
    AnswerBytes& Zeros(size_t n) {
        m_data.insert(m_data.end(), n, 0);
        return *this;
    }
    // Raw bytes as given.
    AnswerBytes& Raw(const std::string& bytes) {
        m_data.insert(m_data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The GB18030 form of a UTF-8 text in a zero-padded field of the size.
    AnswerBytes& Text(const std::string& utf8, size_t field) { return Field(Gb18030(utf8), field); }
    // Bytes in a zero-padded field of the size.
    AnswerBytes& Field(const std::string& bytes, size_t field) {
        if (bytes.size() > field) throw std::runtime_error("field too small");
        Raw(bytes);
        return Zeros(field - bytes.size());
    }
    // A zero-terminated GB18030 text.
    AnswerBytes& CText(const std::string& utf8) { return Raw(Gb18030(utf8)).U8(0); }
    // Bytes up to the size (ends a block).
    AnswerBytes& PadTo(size_t size) {
        if (m_data.size() > size) throw std::runtime_error("past the block");
        return Zeros(size - m_data.size());
    }
    // Writes a 16-bit value at an offset already written (a size field
    // known only at the end).
    AnswerBytes& Patch16(size_t at, uint16_t v) {
        m_data.at(at) = uint8_t(v);
        m_data.at(at + 1) = uint8_t(v >> 8);
        return *this;
    }
    size_t Size() const { return m_data.size(); }
    AnswerBytes& Append(const AnswerBytes& other) {
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        return *this;
    }
    const platform::Data& Data() const { return m_data; }

private:
    platform::Data m_data;
};

}  // namespace quotetest
