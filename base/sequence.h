// CSequence: a cursor over a caller's byte buffer for building and parsing the
// binary parts of packets (raw bytes, NUL-terminated strings and blocks with a
// 16-bit little-endian length prefix).
//
// It never allocates and never owns the buffer. A write that does not fit sets
// a sticky overflow flag, so a builder can write a whole packet and test the
// flag once; a read that does not fit fails and consumes nothing.
#pragma once

#include "wintypes.h"

class CSequence {
public:
    CSequence();
    // Writers are made with length 0, readers with length = capacity = size
    // of the data.
    CSequence(void* buffer, DWORD capacity, DWORD length);
    virtual ~CSequence() {}

    BOOL Skip(DWORD n);
    BOOL Write(const void* data, DWORD n);
    BOOL WriteString(const char* text);
    // Reserves a zero 16-bit length word and returns its offset, or
    // 0xFFFFFFFF (setting the overflow flag) when it does not fit.
    DWORD BeginBlock();
    // Stores the count of bytes written after the word at `offset` into it.
    BOOL EndBlock(DWORD offset);
    BOOL WriteBlock(const void* data, DWORD n);

    BOOL Read(void* out, DWORD n);
    // Copies the string at the position, cut to outSize - 1 characters; the
    // position always moves past the whole string.
    BOOL ReadString(char* out, DWORD outSize);
    // Points at the string inside the buffer ("" on failure).
    BOOL ReadStringPtr(const char** out);
    // Makes `sub` a reader over the next length-prefixed block.
    BOOL ReadBlock(CSequence& sub);
    // Gives the next length-prefixed block in place (null for an empty block).
    BOOL ReadBlockPtr(const BYTE** out, DWORD* outLength);

    BYTE* GetBuffer() const { return m_pBuffer; }
    DWORD GetCapacity() const { return m_nCapacity; }
    DWORD GetLength() const { return m_nLength; }
    DWORD GetPosition() const { return m_nPosition; }
    BOOL IsOverflow() const { return m_bOverflow ? TRUE : FALSE; }

private:
    // Room left before the capacity (or the data length for reads); a position
    // past the limit leaves no room. Bounds compare counts with this room so a
    // count taken from the wire cannot wrap the arithmetic.
    DWORD RoomToCapacity() const {
        return m_nPosition < m_nCapacity ? m_nCapacity - m_nPosition : 0;
    }
    DWORD RoomToLength() const { return m_nPosition < m_nLength ? m_nLength - m_nPosition : 0; }
    void Advance(DWORD n);
    BOOL ReadBlockBounds(DWORD* blockLength);

    BYTE* m_pBuffer;
    DWORD m_nCapacity;
    DWORD m_nLength;
    DWORD m_nPosition;
    BYTE m_bOverflow;
};
