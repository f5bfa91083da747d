#include "secret_buffer.h"

#include <string.h>

#include <cstring>

namespace trade {

void SecureZero(void* pMemory, size_t length) {
    if (pMemory != nullptr && length > 0) explicit_bzero(pMemory, length);
}

SecretBuffer& SecretBuffer::operator=(const SecretBuffer& other) {
    if (this != &other) Assign(other.data(), other.size());
    return *this;
}

SecretBuffer::SecretBuffer(SecretBuffer&& other) noexcept {
    Assign(other.data(), other.size());
    other.Clear();
}

SecretBuffer& SecretBuffer::operator=(SecretBuffer&& other) noexcept {
    if (this != &other) {
        Assign(other.data(), other.size());
        other.Clear();
    }
    return *this;
}

bool SecretBuffer::Assign(const uint8_t* bytes, size_t length) {
    Clear();
    if (length > kSecretMaxBytes || (bytes == nullptr && length > 0)) return false;
    if (length > 0) std::memmove(m_bytes, bytes, length);
    m_size = length;
    return true;
}

bool SecretBuffer::Append(const uint8_t* bytes, size_t length) {
    if (length > kSecretMaxBytes - m_size || (bytes == nullptr && length > 0)) return false;
    if (length > 0) std::memmove(m_bytes + m_size, bytes, length);
    m_size += length;
    return true;
}

void SecretBuffer::Clear() {
    SecureZero(m_bytes, sizeof(m_bytes));
    m_size = 0;
}

}  // namespace trade
