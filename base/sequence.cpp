#include "sequence.h"

#include <cstring>

#include "bytereader.h"

CSequence::CSequence()
    : m_pBuffer(nullptr), m_nCapacity(0), m_nLength(0), m_nPosition(0), m_bOverflow(0) {}

CSequence::CSequence(void* buffer, DWORD capacity, DWORD length)
    : m_pBuffer(static_cast<BYTE*>(buffer)),
      m_nCapacity(capacity),
      m_nLength(length),
      m_nPosition(0),
      m_bOverflow(0) {}

void CSequence::Advance(DWORD n) {
    m_nPosition += n;
    if (m_nPosition > m_nLength) m_nLength = m_nPosition;
}

// Skip, Write and BeginBlock keep at least one byte of the buffer free.
BOOL CSequence::Skip(DWORD n) {
    if (n >= RoomToCapacity()) {
        m_bOverflow = 1;
        return FALSE;
    }
    Advance(n);
    return TRUE;
}

BOOL CSequence::Write(const void* data, DWORD n) {
    if (n >= RoomToCapacity()) {
        m_bOverflow = 1;
        return FALSE;
    }
    if (n != 0) std::memcpy(m_pBuffer + m_nPosition, data, n);
    Advance(n);
    return TRUE;
}

BOOL CSequence::WriteString(const char* text) {
    if (text == nullptr) text = "";
    const size_t size = std::strlen(text) + 1;
    if (size > RoomToCapacity()) {
        m_bOverflow = 1;
        return FALSE;
    }
    std::memcpy(m_pBuffer + m_nPosition, text, size);
    Advance(static_cast<DWORD>(size));
    return TRUE;
}

DWORD CSequence::BeginBlock() {
    if (RoomToCapacity() <= 2) {
        m_bOverflow = 1;
        return 0xFFFFFFFF;
    }
    const DWORD offset = m_nPosition;
    m_pBuffer[offset] = 0;
    m_pBuffer[offset + 1] = 0;
    Advance(2);
    return offset;
}

BOOL CSequence::EndBlock(DWORD offset) {
    // Written as a subtraction so the all-ones offset of a failed BeginBlock
    // is refused instead of wrapping to a small number.
    if (m_nPosition < 2 || offset > m_nPosition - 2) return FALSE;
    const DWORD size = m_nPosition - offset - 2;
    if (size >= 65536) return FALSE;
    m_pBuffer[offset] = static_cast<BYTE>(size);
    m_pBuffer[offset + 1] = static_cast<BYTE>(size >> 8);
    return TRUE;
}

BOOL CSequence::WriteBlock(const void* data, DWORD n) {
    const DWORD room = RoomToCapacity();
    if (n > 0xFFFF || room < 2 || n > room - 2) {
        m_bOverflow = 1;
        return FALSE;
    }
    m_pBuffer[m_nPosition] = static_cast<BYTE>(n);
    m_pBuffer[m_nPosition + 1] = static_cast<BYTE>(n >> 8);
    if (n != 0) std::memcpy(m_pBuffer + m_nPosition + 2, data, n);
    Advance(n + 2);
    return TRUE;
}

BOOL CSequence::Read(void* out, DWORD n) {
    if (n > RoomToLength()) return FALSE;
    if (n != 0) std::memcpy(out, m_pBuffer + m_nPosition, n);
    m_nPosition += n;
    return TRUE;
}

BOOL CSequence::ReadString(char* out, DWORD outSize) {
    const DWORD room = RoomToLength();
    if (outSize == 0 || room == 0) return FALSE;
    const BYTE* start = m_pBuffer + m_nPosition;
    const void* nul = std::memchr(start, 0, room);
    if (nul == nullptr) return FALSE;
    const DWORD size = static_cast<DWORD>(static_cast<const BYTE*>(nul) - start) + 1;
    const DWORD copied = size < outSize ? size : outSize;
    std::memcpy(out, start, copied);
    out[copied - 1] = '\0';
    m_nPosition += size;
    return TRUE;
}

BOOL CSequence::ReadStringPtr(const char** out) {
    static const char kEmpty[] = "";
    *out = kEmpty;
    const DWORD room = RoomToLength();
    if (room == 0) return FALSE;
    const BYTE* start = m_pBuffer + m_nPosition;
    const void* nul = std::memchr(start, 0, room);
    if (nul == nullptr) return FALSE;
    *out = reinterpret_cast<const char*>(start);
    m_nPosition += static_cast<DWORD>(static_cast<const BYTE*>(nul) - start) + 1;
    return TRUE;
}

// Blocks are bounded by the capacity: the 2-byte prefix and the bytes it
// announces must both lie before it.
BOOL CSequence::ReadBlockBounds(DWORD* blockLength) {
    const DWORD room = RoomToCapacity();
    if (room < 2) return FALSE;
    const DWORD n = CByteReader(m_pBuffer + m_nPosition, room).U16At(0);
    if (n > room - 2) return FALSE;
    *blockLength = n;
    return TRUE;
}

BOOL CSequence::ReadBlock(CSequence& sub) {
    DWORD n;
    if (!ReadBlockBounds(&n)) return FALSE;
    sub.m_pBuffer = m_pBuffer + m_nPosition + 2;
    sub.m_nCapacity = n;
    sub.m_nLength = n;
    sub.m_nPosition = 0;
    sub.m_bOverflow = 0;
    m_nPosition += n + 2;
    return TRUE;
}

BOOL CSequence::ReadBlockPtr(const BYTE** out, DWORD* outLength) {
    *out = nullptr;
    *outLength = 0;
    DWORD n;
    if (!ReadBlockBounds(&n)) return FALSE;
    *out = n != 0 ? m_pBuffer + m_nPosition + 2 : nullptr;
    *outLength = n;
    m_nPosition += n + 2;
    return TRUE;
}
