// CByteReader: a bounded cursor over little-endian bytes, the one way the
// communication library reads integers out of packets, records and files.
//
// Every read checks the bytes that remain first and never touches memory past
// the end. A read that does not fit consumes nothing, leaves its output alone
// and sets a sticky failure flag, so a parser may read a whole record and test
// the flag once, or test each result as it goes. Reads at an offset ("...At")
// leave the position alone, are checked against the whole buffer the same way
// and yield 0 when they do not fit.
#pragma once

#include <cstddef>
#include <cstring>

#include "wintypes.h"

class CByteReader {
public:
    CByteReader(const void* data, size_t size)
        : m_p(static_cast<const BYTE*>(data)), m_n(data != nullptr ? size : 0) {}

    size_t Size() const { return m_n; }
    size_t Position() const { return m_pos; }
    size_t Left() const { return m_n - m_pos; }
    // The byte at the position (the end when everything has been read).
    const BYTE* Here() const { return m_p + m_pos; }
    bool Failed() const { return m_bFailed; }

    bool Skip(size_t n) { return Advance(n, 1); }
    // Moves to an absolute position within the buffer (the end included).
    bool Seek(size_t pos) {
        if (pos > m_n) return Fail();
        m_pos = pos;
        return true;
    }

    bool U8(BYTE* v) { return Next(v); }
    bool U16(WORD* v) { return Next(v); }
    bool U32(DWORD* v) { return Next(v); }
    bool U64(UINT64* v) { return Next(v); }
    // Copies the next n bytes out; on failure `out` is left untouched.
    bool Bytes(void* out, size_t n) {
        const BYTE* p = Here();
        if (!Advance(n, 1)) return false;
        if (n != 0) std::memcpy(out, p, n);
        return true;
    }
    // The next count × size bytes in place, or null when they do not fit (the
    // product is checked for wrapping, so counts from outside are safe here).
    const BYTE* Take(UINT64 count, UINT64 size = 1) {
        const BYTE* p = Here();
        return Advance(count, size) ? p : nullptr;
    }

    BYTE U8At(size_t at) { return At<BYTE>(at); }
    WORD U16At(size_t at) { return At<WORD>(at); }
    DWORD U32At(size_t at) { return At<DWORD>(at); }
    UINT64 U64At(size_t at) { return At<UINT64>(at); }

    // The little-endian integer at `p`, for a caller that has already checked
    // that its bytes lie inside the buffer (a record walked by a checked
    // count); the same loads the cursor's reads use.
    static WORD LoadU16(const BYTE* p) { return Load<WORD>(p); }
    static DWORD LoadU32(const BYTE* p) { return Load<DWORD>(p); }
    static UINT64 LoadU64(const BYTE* p) { return Load<UINT64>(p); }

private:
    template <class T>
    static T Load(const BYTE* p) {
        T v = 0;
        for (size_t i = sizeof(T); i-- > 0;) v = static_cast<T>((v << 8) | p[i]);
        return v;
    }
    template <class T>
    bool Next(T* v) {
        const BYTE* p = Take(sizeof(T));
        if (p == nullptr) return false;
        *v = Load<T>(p);
        return true;
    }
    bool Advance(UINT64 count, UINT64 size) {
        if (size != 0 && count > Left() / size) return Fail();
        m_pos += static_cast<size_t>(count * size);
        return true;
    }
    template <class T>
    T At(size_t at) {
        if (at > m_n || m_n - at < sizeof(T)) {
            Fail();
            return 0;
        }
        return Load<T>(m_p + at);
    }
    bool Fail() {
        m_bFailed = true;
        return false;
    }

    const BYTE* m_p;
    size_t m_n;
    size_t m_pos = 0;
    bool m_bFailed = false;
};
