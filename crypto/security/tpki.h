// The public-key front: key types 0 (small RSA), 1 (RSA) and 2 (elliptic
// curves), their sizes, key pair generation and checks, the four block
// directions over a caller's buffer, and enciphered digests.
#pragma once

#include "wintypes.h"

constexpr DWORD PKI_TYPE_SMALLRSA = 0;
constexpr DWORD PKI_TYPE_RSA = 1;
constexpr DWORD PKI_TYPE_ECC = 2;

class TPKI {
public:
    TPKI() = default;
    virtual ~TPKI() = default;

    DWORD PkiKeyBits(DWORD type, int index);
    DWORD PkiKeyBytes(DWORD type, int index, BOOL bPublic);
    DWORD PkiGenerateKeyPair(BYTE* pubKey, BYTE* privKey, DWORD type, DWORD bits, BOOL flag);

    // Each works in place on lpData (nLength bytes in, room for nCapacity)
    // and returns the length left at its start, or -1 with the buffer
    // unchanged.
    int PkiEncrypt(DWORD type, BYTE* lpData, DWORD nLength, DWORD nCapacity, const BYTE* pubKey);
    int PkiDecrypt(DWORD type, BYTE* lpData, DWORD nLength, DWORD nCapacity, const BYTE* privKey);
    int PkiPrivateEncrypt(DWORD type, BYTE* lpData, DWORD nLength, DWORD nCapacity,
                          const BYTE* privKey);
    int PkiPublicDecrypt(DWORD type, BYTE* lpData, DWORD nLength, DWORD nCapacity,
                         const BYTE* pubKey);

    BOOL PkiVerifyKeyPair(DWORD type, const BYTE* pubKey, const BYTE* privKey);

    static BOOL PkiVerifyDigest(const BYTE* lpData, DWORD nLength, const BYTE* lpSign,
                                DWORD nSignLength, DWORD type, const BYTE* pubKey, DWORD digestType,
                                BOOL bHex);
    static int PkiEncryptDigest(const BYTE* lpData, DWORD nLength, BYTE* lpOut, DWORD nCapacity,
                                DWORD type, const BYTE* pubKey, DWORD digestType, BOOL bHex);
};
