// CSkepPeerProtect: the protection a peer carries for what it sends and
// receives: its public/private key pair, a Blowfish context, a triple-DES
// context, the session cipher with an optional digest before and after
// encipherment, and the server's key data.
//
// The key-exchange jobs fill it during the connect sequence; the packet
// encoder and decoder call the cipher operations for each packet. Every
// operation takes the protection lock, so the stateful session cipher and
// the block ciphers are never used by two threads at once. The lock is the
// innermost lock of a peer: nothing else is taken while it is held.
#pragma once

#include "mt.h"
#include "security/tblowfish.h"
#include "wintypes.h"

class T3DES;
class THashRender;
class TPKI;
class TSessionRender;

#define SKEP_PUBLIC_KEY_SIZE 1024
#define SKEP_PRIVATE_KEY_SIZE 3072
#define SKEP_SERVER_KEY_SIZE 1024
#define SKEP_SESSION_KEY_SIZE 256
// Magic of a key pair file: the bytes "PKI" and 0.
#define SKEP_KEYPAIR_MAGIC 0x00494B50u
#define SKEP_KEYPAIR_HEADER 20
// Unit of the peer's triple-DES operations.
#define SKEP_DES3_UNIT 48

class CSkepPeerProtect {
public:
    CSkepPeerProtect();
    virtual ~CSkepPeerProtect();

    CSkepPeerProtect(const CSkepPeerProtect&) = delete;
    CSkepPeerProtect& operator=(const CSkepPeerProtect&) = delete;

    // Stores the public-key type, key size code, session cipher mode, a
    // further byte, the digest flags and the digest type. With a key file
    // the pair is loaded from it, or generated and saved there (FALSE when
    // the save fails). The digest object is made afresh when a digest flag
    // is set.
    BOOL SetPKI(DWORD ePKIType, BYTE bKeySize, BYTE bSessionMode, BYTE bReserved,
                BYTE bDigestBefore, BYTE bDigestAfter, BYTE bDigestType, LPCSTR lpszKeyFile);
    // Copies both keys and marks the pair valid; with either missing both
    // are cleared and the pair is invalid.
    void SetKeyPair(const BYTE* lpPublicKey, const BYTE* lpPrivateKey);
    // Keys the Blowfish context with the text and marks it active.
    void SetBlowfishKey(LPCSTR lpszKey);
    // With data of 1-1024 bytes: stores it zero-filled, with its MD5 digest,
    // and marks it valid; otherwise clears all three. Always TRUE.
    BOOL SetServerKeyData(const BYTE* lpData, DWORD cbData);
    // The peer's public key, Blowfish-enciphered in its whole 8-byte blocks,
    // into lpBuffer (*pcbLength: room in, key length out); with a digest
    // buffer the digest of the plain key enciphered with the server's key.
    BOOL BuildKeyExchange(LPBYTE lpBuffer, WORD* pcbLength, LPBYTE lpDigest, DWORD* pcbDigest);
    // Without data: forgets the session key (TRUE). With data: deciphers it
    // with the private key; 1-255 bytes become the session key and key the
    // session cipher (TRUE); anything else leaves the previous key (FALSE).
    BOOL SetSessionKey(LPBYTE lpData, DWORD cbData);

    // The session cipher over a packet body in place, with its digests.
    // The new length, or -1.
    int EncodePacket(LPBYTE lpBuffer, DWORD cbLength, DWORD cbRoom);
    int DecodePacket(LPBYTE lpBuffer, DWORD cbLength, DWORD cbRoom);
    // In place, only when the cipher is active and the length a multiple of
    // its unit (8 for Blowfish, 48 for triple DES).
    BOOL BlowfishEncrypt(LPBYTE lpBuffer, DWORD cbLength);
    BOOL BlowfishDecrypt(LPBYTE lpBuffer, DWORD cbLength);
    BOOL Des3Encrypt(LPBYTE lpBuffer, DWORD cbLength);
    BOOL Des3Decrypt(LPBYTE lpBuffer, DWORD cbLength);

    BOOL LoadKeyPair(LPCSTR lpszFile);
    BOOL SaveKeyPair(LPCSTR lpszFile);

    BOOL IsSessionCipherActive();
    BOOL IsBlowfishActive();
    BOOL IsKeyPairValid();
    BOOL IsServerKeyValid();
    DWORD GetPKIType() const { return m_ePKIType; }
    BYTE GetKeySizeCode() const { return m_bKeySize; }
    // The MD5 digest of the server's key data (16 bytes).
    const BYTE* GetServerKeyDigest() const { return m_ServerKeyMD5; }
    const BYTE* GetServerKeyData() const { return m_ServerKeyData; }
    const BYTE* GetClientPublicKey() const { return m_ClientPublicKey; }

protected:
    // Appends the digest of lpData[0, cbLength) at lpData + cbLength when
    // it fits cbRoom; the new length or -1 (lock held).
    int AppendDigest(LPBYTE lpData, DWORD cbLength, DWORD cbRoom);
    // Checks and drops a trailing digest; the length before it or -1.
    int CheckDigest(LPBYTE lpData, DWORD cbLength);

    CRITICAL_SECTION m_csProtect;
    DWORD m_ePKIType;
    BYTE m_bKeySize;
    BYTE m_bSessionMode;
    BYTE m_bReserved;
    BYTE m_bDigestBefore;
    BYTE m_bDigestAfter;
    BYTE m_bDigestType;
    BYTE m_bKeyPairValid;
    BYTE m_ClientPublicKey[SKEP_PUBLIC_KEY_SIZE];
    BYTE m_ClientPrivateKey[SKEP_PRIVATE_KEY_SIZE];
    BlowfishContext m_Blowfish;
    BYTE m_bBlowfishActive;
    T3DES* m_pDes3;
    BYTE m_bDes3Active;  // nothing sets it: the peer's triple DES refuses every buffer
    THashRender* m_pDigest;
    TPKI* m_pPKI;
    BYTE m_bServerKeyValid;
    BYTE m_ServerKeyData[SKEP_SERVER_KEY_SIZE];
    BYTE m_ServerKeyMD5[16];
    BYTE m_bSessionKeyValid;
    char m_szSessionKey[SKEP_SESSION_KEY_SIZE];
    TSessionRender* m_pSession;
};
