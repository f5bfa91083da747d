// CPolymer: a tagged-item container laid over a byte buffer its caller owns.
//
// Layout (little-endian, no alignment): a count byte n; a directory of S
// five-byte entries (tag byte, u32 length), S being n rounded up to a
// multiple of four and at least four, the unused entries zero; then the
// items' bytes in directory order. The trading protocol carries extension
// data in this form and the trading cache files are one container each.
//
// The container never allocates: it moves bytes inside the caller's buffer
// and refuses what does not fit. A buffer from elsewhere is validated when
// it is attached, so no later lookup can read past the used size.
#pragma once

#include "wintypes.h"

#define POLYMER_MAX_ITEMS 255
#define POLYMER_ENTRY_SIZE 5
// An empty container: the count byte and four empty entries.
#define POLYMER_EMPTY_SIZE 21

// What SetItem reports about an item it appended.
typedef struct tagPOLYMERITEMVIEW {
    DWORD* pdwUsedSize;  // the container's used-size field
    LPBYTE lpData;       // the new item's data
    DWORD cbLength;      // its length
    DWORD cbRoom;        // the length it could grow to
} POLYMERITEMVIEW;

class CPolymer {
public:
    CPolymer();
    virtual ~CPolymer() {}

    // Used size 0 starts an empty container (the whole capacity is zeroed;
    // fails below 21 bytes). Otherwise the bytes are validated: the used
    // size fits the capacity, the directory fits the used size, and the
    // directory and item lengths add up to the used size exactly.
    BOOL Attach(LPBYTE lpBuffer, DWORD cbCapacity, DWORD cbUsed);
    BOOL IsValid() const { return m_bValid; }
    DWORD GetSize() const { return m_bValid ? m_cbUsed : 0; }
    LPBYTE GetBuffer() const { return m_lpBuffer; }
    DWORD GetCapacity() const { return m_cbCapacity; }
    BYTE GetCount() const { return m_bValid ? m_lpBuffer[0] : 0; }

    BOOL HasItem(BYTE bTag) const;
    // The item's data, NULL when absent.
    LPBYTE GetItem(BYTE bTag) const;
    // The item's length, 0xFFFFFFFF when absent.
    DWORD GetItemSize(BYTE bTag) const;
    // Adds the item or replaces the first one with the tag. pView is filled
    // only when a new item was appended.
    BOOL SetItem(BYTE bTag, const void* lpData, DWORD cbLength, POLYMERITEMVIEW* pView);
    // A text as an item: a negative length takes the text's own length; a
    // maximum of 1 or more cuts it to maximum - 1; one byte more than that
    // length is stored (the terminating NUL of a shorter text).
    BOOL SetItemString(BYTE bTag, int nMaximum, LPCSTR lpszText, int nLength);

    // Directory capacity for n items.
    static DWORD DirectoryCapacity(DWORD nCount);

private:
    // Index of the first entry with the tag and its data offset; FALSE when
    // absent.
    BOOL Find(BYTE bTag, DWORD* pnIndex, DWORD* pdwOffset) const;
    DWORD EntryLength(DWORD nIndex) const;
    void SetEntry(DWORD nIndex, BYTE bTag, DWORD cbLength);
    DWORD DataStart() const { return 1 + POLYMER_ENTRY_SIZE * DirectoryCapacity(m_lpBuffer[0]); }

    BYTE m_bValid;
    LPBYTE m_lpBuffer;
    DWORD m_cbCapacity;
    DWORD m_cbUsed;
};
