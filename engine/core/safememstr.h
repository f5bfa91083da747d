// A short secret text (an identity's password) kept enciphered in memory.
//
// The text is held under triple DES with a key of 8 bytes given by the
// owner, so the clear text exists only in the caller's buffer while a call
// needs it. The object has no lock: its owner serialises its use.
#pragma once

#include "tdes.h"
#include "wintypes.h"

#define SAFEMEMSTR_CAPACITY 1024

class SafeMemoryString {
public:
    // pKey: 8 key bytes (read as a text: they end at a zero byte).
    explicit SafeMemoryString(const BYTE* pKey);
    ~SafeMemoryString();

    SafeMemoryString(const SafeMemoryString&) = delete;
    SafeMemoryString& operator=(const SafeMemoryString&) = delete;

    // Stores the text (cut to 1024 bytes) zero-padded to a multiple of 24
    // bytes and enciphered. NULL stores an empty text.
    void SetData(LPCSTR lpszText);
    // With a buffer of at least the stored length (*pdwCapacity), deciphers
    // the store into it and sets *pdwCapacity to the clear text's length;
    // otherwise writes nothing.
    void GetData(LPSTR lpBuffer, DWORD* pdwCapacity);
    DWORD GetStoredLength() const { return m_dwLength; }

private:
    DesContext m_des;
    DWORD m_dwLength;
    BYTE m_abStore[SAFEMEMSTR_CAPACITY];
};
