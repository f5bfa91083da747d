// THashRender: picks a digest object by the digest type that travels on the
// wire (0 MD2, 1 MD5 variant, 2 SHA-1 variant, 3 SHA-1, 6 SHA-224, 7 SHA-256,
// 8 SHA-384, 9 SHA-512; 4, 5 and above 9 are refused).
#pragma once

#include "thashmodule.h"
#include "wintypes.h"

class THashRender {
public:
    THashRender();
    virtual ~THashRender();
    THashRender(const THashRender&) = delete;
    THashRender& operator=(const THashRender&) = delete;

    // Replaces the digest object; 1 when the type is known, else 0 with no
    // object (the type is stored either way).
    int SetType(DWORD type);
    int Update(const BYTE* data, DWORD length);
    int Final(BYTE* digest);
    DWORD DigestSize();

private:
    DWORD m_type;
    THashModule* m_hash;
};
