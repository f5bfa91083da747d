// CTcDict: the function dictionary of one function type, shared by
// reference count between the client that owns it and the jobs using it.
#pragma once

#include "feature/iximplv2.h"
#include "wintypes.h"

class CTcDict {
public:
    CTcDict();
    virtual ~CTcDict() {}
    CTcDict(const CTcDict&) = delete;
    CTcDict& operator=(const CTcDict&) = delete;

    LONG AddRef();
    // Deletes the dictionary at zero.
    LONG Release();

    // Sets the code pages and imports a serialised field dictionary.
    BOOL Import(const BYTE* lpData, DWORD cbLength, UINT nSourceCP, UINT nTargetCP);

    CIXDict* GetDict() { return &m_Dict; }
    CWtCache* GetCache() { return &m_Cache; }
    LONG GetRefCount() const { return __atomic_load_n(&m_nRef, __ATOMIC_SEQ_CST); }

private:
    LONG m_nRef;
    CIXDict m_Dict;
    CWtCache m_Cache;
};
