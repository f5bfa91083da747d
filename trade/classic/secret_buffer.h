// Bytes that must not outlive their use: passwords, enciphered or clear.
// The storage is cleared with explicit_bzero whenever it is released,
// replaced or resized, and the buffer never grows past kSecretMaxBytes: a
// password longer than that is refused by its writers, not cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trade {

// The longest password the trade layer keeps: four 24-byte cipher groups.
constexpr size_t kSecretMaxBytes = 96;

class SecretBuffer {
public:
    SecretBuffer() = default;
    // A copy of `length` bytes; an over-long source gives an empty buffer
    // (check with Assign when the refusal matters).
    SecretBuffer(const uint8_t* bytes, size_t length) { Assign(bytes, length); }
    SecretBuffer(const SecretBuffer& other) { Assign(other.data(), other.size()); }
    SecretBuffer& operator=(const SecretBuffer& other);
    SecretBuffer(SecretBuffer&& other) noexcept;
    SecretBuffer& operator=(SecretBuffer&& other) noexcept;
    ~SecretBuffer() { Clear(); }

    // Replaces the contents; false (and an empty buffer) when `length` is
    // above kSecretMaxBytes.
    bool Assign(const uint8_t* bytes, size_t length);
    // Appends; false (contents unchanged) when the result would be too long.
    bool Append(const uint8_t* bytes, size_t length);
    // Clears the bytes and empties the buffer.
    void Clear();

    const uint8_t* data() const { return m_bytes; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The bytes as text (a clear password is UTF-8).
    std::string_view view() const {
        return std::string_view(reinterpret_cast<const char*>(m_bytes), m_size);
    }
    bool operator==(const SecretBuffer& other) const { return view() == other.view(); }

private:
    uint8_t m_bytes[kSecretMaxBytes] = {};
    size_t m_size = 0;
};

// Clears memory so that the compiler cannot drop the stores.
void SecureZero(void* pMemory, size_t length);

}  // namespace trade
