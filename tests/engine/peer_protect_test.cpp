// A peer's protection (block ciphers, session key, digests, key pair files)
// and the client model's key store (local key pairs in the settings store,
// root certificates from files and folders, server signatures).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "registry.h"
#include "safevcrt.h"
#include "security/tpki.h"
#include "skepkeystore.h"
#include "skeppeer_protect.h"
#include "ta_scratch.h"

namespace {

using Bytes = std::vector<BYTE>;

struct Pair {
    Bytes pub, priv;
};

Pair MakePair(DWORD type, int size) {
    TPKI pki;
    Pair p{Bytes(1024, 0), Bytes(3072, 0)};
    EXPECT_EQ(pki.PkiGenerateKeyPair(p.pub.data(), p.priv.data(), type, pki.PkiKeyBits(type, size),
                                     FALSE),
              0u);
    return p;
}

// A session key enciphered for the pair, as a server sends it.
Bytes SessionBlob(const Pair& pair, const std::string& key) {
    TPKI pki;
    Bytes blob(2048, 0);
    memcpy(blob.data(), key.data(), key.size());
    const int n =
        pki.PkiEncrypt(0, blob.data(), (DWORD)key.size(), (DWORD)blob.size(), pair.pub.data());
    EXPECT_GT(n, 0);
    blob.resize(n > 0 ? n : 0);
    return blob;
}

void WriteFile(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)data.data(), (std::streamsize)data.size());
}

TEST(PeerProtect, BlockCiphersTakeOnlyWholeUnits) {
    CSkepPeerProtect p;
    BYTE buf[96] = {1, 2, 3};
    EXPECT_FALSE(p.BlowfishEncrypt(buf, 16)) << "no key yet";
    p.SetBlowfishKey("key");
    EXPECT_FALSE(p.BlowfishEncrypt(buf, 12));
    const Bytes before(buf, buf + 16);
    EXPECT_TRUE(p.BlowfishEncrypt(buf, 16));
    EXPECT_NE(Bytes(buf, buf + 16), before);
    EXPECT_TRUE(p.BlowfishDecrypt(buf, 16));
    EXPECT_EQ(Bytes(buf, buf + 16), before);
    // Nothing keys the peer's triple DES: every buffer is refused.
    for (DWORD n : {0u, 24u, 48u, 96u}) {
        EXPECT_FALSE(p.Des3Encrypt(buf, n)) << n;
        EXPECT_FALSE(p.Des3Decrypt(buf, n)) << n;
    }
}

TEST(PeerProtect, SessionKeyAndDigests) {
    CSkepPeerProtect p;
    ASSERT_TRUE(p.SetPKI(0, 2, 9, 3, 1, 1, 3, nullptr));
    Pair pair = MakePair(0, 2);
    BYTE body[64] = "a body of some bytes";
    EXPECT_EQ(p.EncodePacket(body, 20, sizeof(body)), -1) << "no session key";
    Bytes blob = SessionBlob(pair, "first key");
    EXPECT_FALSE(p.SetSessionKey(blob.data(), (DWORD)blob.size())) << "no key pair";
    p.SetKeyPair(pair.pub.data(), pair.priv.data());
    blob = SessionBlob(pair, "first key");
    ASSERT_TRUE(p.SetSessionKey(blob.data(), (DWORD)blob.size()));

    // A deciphered key of 256 bytes is refused and the first key stays.
    Bytes tooLong = SessionBlob(pair, std::string(256, 'k'));
    EXPECT_FALSE(p.SetSessionKey(tooLong.data(), (DWORD)tooLong.size()));
    EXPECT_TRUE(p.IsSessionCipherActive());

    // 20 bytes + SHA-1 (20) -> 40, enciphered to 40 + 4, + SHA-1 = 64.
    BYTE wire[64];
    memcpy(wire, body, 20);
    EXPECT_EQ(p.EncodePacket(wire, 20, 63), -1) << "the last digest does not fit";
    memcpy(wire, body, 20);
    ASSERT_EQ(p.EncodePacket(wire, 20, 64), 64);
    BYTE copy[64];
    memcpy(copy, wire, 64);
    EXPECT_EQ(p.DecodePacket(copy, 64, 64), 20);
    EXPECT_EQ(0, memcmp(copy, body, 20));
    // Any changed byte fails one of the two digests.
    for (int i : {0, 30, 43, 50, 63}) {
        memcpy(copy, wire, 64);
        copy[i] ^= 0x01;
        EXPECT_EQ(p.DecodePacket(copy, 64, 64), -1) << i;
    }
    EXPECT_EQ(p.DecodePacket(copy, 10, 64), -1) << "shorter than a digest";
    EXPECT_TRUE(p.SetSessionKey(nullptr, 0));
    EXPECT_FALSE(p.IsSessionCipherActive());
}

TEST(PeerProtect, KeyExchangeBlobAndServerKey) {
    CSkepPeerProtect p;
    ASSERT_TRUE(p.SetPKI(0, 2, 9, 3, 0, 0, 0, nullptr));
    Pair pair = MakePair(0, 2);
    Pair server = MakePair(0, 2);
    BYTE buf[2048];
    WORD cb = sizeof(buf);
    BYTE digest[1024];
    DWORD cbDigest = sizeof(digest);
    EXPECT_FALSE(p.BuildKeyExchange(buf, &cb, digest, &cbDigest)) << "nothing in place";
    p.SetBlowfishKey("0123456789abcdef");
    p.SetKeyPair(pair.pub.data(), pair.priv.data());
    EXPECT_TRUE(p.SetServerKeyData(server.pub.data(), 0));
    EXPECT_FALSE(p.IsServerKeyValid());
    EXPECT_TRUE(p.SetServerKeyData(server.pub.data(), 1024));
    EXPECT_TRUE(p.IsServerKeyValid());
    ASSERT_TRUE(p.BuildKeyExchange(buf, &cb, digest, &cbDigest));
    TPKI pki;
    const DWORD cbKey = pki.PkiKeyBytes(0, 2, TRUE);
    ASSERT_EQ(cb, cbKey);
    // Whole blocks enciphered, the tail left plain.
    CSkepPeerProtect q;
    q.SetBlowfishKey("0123456789abcdef");
    ASSERT_TRUE(q.BlowfishDecrypt(buf, cbKey / 8 * 8));
    EXPECT_EQ(0, memcmp(buf, pair.pub.data(), cbKey));
    EXPECT_GT(cbDigest, 0u);
    WORD cbSmall = (WORD)(cbKey - 1);
    EXPECT_FALSE(p.BuildKeyExchange(buf, &cbSmall, nullptr, nullptr));
}

class KeyFiles : public testing::Test {
protected:
    TAScratchFolder dir;
};

TEST_F(KeyFiles, PairIsMadeOnceAndReadBack) {
    const std::string file = dir / "7";
    CSkepPeerProtect a;
    ASSERT_TRUE(a.SetPKI(0, 2, 0, 3, 0, 0, 0, file.c_str()));
    ASSERT_TRUE(a.IsKeyPairValid());
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    TPKI pki;
    EXPECT_EQ((DWORD)st.st_size, 20 + pki.PkiKeyBytes(0, 2, TRUE) + pki.PkiKeyBytes(0, 2, FALSE));
    const std::string first = TAReadFile(file);
    EXPECT_EQ(first.substr(0, 4), std::string("PKI\0", 4));

    CSkepPeerProtect b;
    ASSERT_TRUE(b.SetPKI(0, 2, 0, 3, 0, 0, 0, file.c_str()));
    EXPECT_EQ(0, memcmp(a.GetClientPublicKey(), b.GetClientPublicKey(), 1024));
    EXPECT_EQ(TAReadFile(file), first) << "a readable file is not rewritten";

    // The same length but another key type: a new pair replaces the file.
    std::string other = first;
    other[4] = 1;
    WriteFile(file, Bytes(other.begin(), other.end()));
    CSkepPeerProtect c;
    ASSERT_TRUE(c.SetPKI(0, 2, 0, 3, 0, 0, 0, file.c_str()));
    const std::string rewritten = TAReadFile(file);
    EXPECT_EQ(rewritten.size(), first.size());
    EXPECT_NE(rewritten, first);
    EXPECT_EQ(rewritten[4], 0);

    // Cut files are not loaded.
    for (size_t n : {size_t(0), size_t(19), first.size() - 1}) {
        WriteFile(file, Bytes(first.begin(), first.begin() + n));
        CSkepPeerProtect d;
        EXPECT_FALSE(d.LoadKeyPair(file.c_str())) << n;
    }
}

TEST_F(KeyFiles, SaveDoesNotFollowALink) {
    const std::string target = dir / "elsewhere";
    WriteFile(target, Bytes{'x'});
    const std::string link = dir / "key";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    CSkepPeerProtect p;
    EXPECT_FALSE(p.SetPKI(0, 2, 0, 3, 0, 0, 0, link.c_str()));
    EXPECT_EQ(TAReadFile(target), "x");
}

// The key store writes into the library's work folder: each test gets its
// own and puts the previous one back.
class KeyStore : public testing::Test {
protected:
    void SetUp() override {
        m_strPrevious = GetWorkFolder();
        SetWorkFolder(dir.Folder().c_str());
    }
    void TearDown() override { SetWorkFolder(m_strPrevious.c_str()); }
    TAScratchFolder dir;
    std::string m_strPrevious;
};

TEST_F(KeyStore, LocalPairIsStoredEncipheredAndSurvivesARestart) {
    Bytes pub1(1024), priv1(3072), pub2(1024), priv2(3072);
    {
        CSkepKeyStore store;
        store.SetKeyStoreName("Halvarin/ROVed-10100010");
        ASSERT_TRUE(store.GetLocalKeyPair(0, 2, pub1.data(), priv1.data()));
        ASSERT_TRUE(store.GetLocalKeyPair(0, 2, pub2.data(), priv2.data()));
        EXPECT_EQ(pub1, pub2);
        EXPECT_EQ(priv1, priv2);
        TPKI pki;
        EXPECT_TRUE(pki.PkiVerifyKeyPair(0, pub1.data(), priv1.data()));
        EXPECT_FALSE(store.GetLocalKeyPair(0, 7, pub2.data(), priv2.data())) << "slot 21";
    }
    CRegistry reg;
    reg.SetRegistryKey("Halvarin/ROVed-10100010");
    char szFile[1024];
    reg.GetRegistryFile(szFile, sizeof(szFile));
    struct stat st;
    ASSERT_EQ(stat(szFile, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Bytes stored(SKEP_LOCALKEY_RECORD);
    ASSERT_TRUE(reg.ReadBinary("PKI", "SKEY-0-2", stored.data(), (int)stored.size(), nullptr));
    // The stored record is enciphered: the public key is not in it.
    EXPECT_EQ(std::search(stored.begin(), stored.end(), pub1.begin(), pub1.begin() + 32),
              stored.end());

    {
        CSkepKeyStore restarted;
        restarted.SetKeyStoreName("Halvarin/ROVed-10100010");
        ASSERT_TRUE(restarted.GetLocalKeyPair(0, 2, pub2.data(), priv2.data()));
        EXPECT_EQ(pub1, pub2);
        EXPECT_EQ(priv1, priv2);
    }
    {
        // Another key-store key cannot read the record: a new pair is made
        // and stored in its place.
        CSkepKeyStore other;
        other.SetKeyStoreName("Halvarin/ROVed-10100010");
        other.SetKeyStoreKey("another key, 25 chars ok!");
        ASSERT_TRUE(other.GetLocalKeyPair(0, 2, pub2.data(), priv2.data()));
        EXPECT_NE(pub1, pub2);
        Bytes again(1024), againPriv(3072);
        CSkepKeyStore third;
        third.SetKeyStoreName("Halvarin/ROVed-10100010");
        third.SetKeyStoreKey("another key, 25 chars ok!");
        ASSERT_TRUE(third.GetLocalKeyPair(0, 2, again.data(), againPriv.data()));
        EXPECT_EQ(again, pub2);
    }
}

TEST_F(KeyStore, RootCertificatesFromFilesAndFolders) {
    const std::string certs = dir / "certs";
    ASSERT_EQ(mkdir(certs.c_str(), 0700), 0);
    WriteFile(certs + "/Zav.pfx", Bytes(300, 0x11));
    WriteFile(certs + "/second.v2.pfx", Bytes(1024, 0x22));
    WriteFile(certs + "/toolarge.pfx", Bytes(1025, 0x33));
    WriteFile(certs + "/empty.pfx", Bytes());
    WriteFile(certs + "/other.cer", Bytes(10, 0x44));
    ASSERT_EQ(mkdir((certs + "/folder.pfx").c_str(), 0700), 0);

    CSkepKeyStore store;
    EXPECT_TRUE(store.AppendRootCertFromDir((certs + "/").c_str()));
    EXPECT_EQ(store.GetRootCertCount(), 2u);
    const SKEPROOTCERT* zav = store.FindRootCert("ZAV");
    ASSERT_NE(zav, nullptr);
    EXPECT_EQ(zav->nKeyType, 0);
    EXPECT_EQ(zav->bDigestType, 9);
    EXPECT_EQ(zav->abKey[299], 0x11);
    EXPECT_EQ(zav->abKey[300], 0);
    ASSERT_NE(store.FindRootCert("second"), nullptr);
    EXPECT_EQ(store.FindRootCert("toolarge"), nullptr);
    EXPECT_EQ(store.FindRootCert("other"), nullptr);

    EXPECT_TRUE(store.AppendRootCertFromFile((certs + "/other.cer").c_str()));
    EXPECT_NE(store.FindRootCert("Other"), nullptr);
    EXPECT_FALSE(store.AppendRootCertFromFile((certs + "/missing.pfx").c_str()));
    EXPECT_FALSE(store.AppendRootCertFromDir((dir / "none/").c_str()));
    EXPECT_FALSE(store.AddRootCert("x", 0, 9, nullptr));
    // The list grows past its first block of 32.
    Bytes key(1024, 0x55);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(store.AddRootCert(("n" + std::to_string(i)).c_str(), 1, 9, key.data()));
    EXPECT_NE(store.FindRootCert("N39"), nullptr);
    EXPECT_NE(store.FindRootCert("zav"), nullptr);
}

TEST(RootCerts, ServerSignatureNeedsARootAtLevelTwo) {
    TPKI pki;
    Pair root = MakePair(1, 4);
    const BYTE data[] = "the server's public key";
    // The signature: the digest text, enciphered with the root's private key.
    Bytes text(1024, 0);
    const int n = TPKI::PkiEncryptDigest(data, sizeof(data), text.data(), (DWORD)text.size(), 1,
                                         root.pub.data(), 9, FALSE);
    ASSERT_GT(n, 0);
    const int tlen = pki.PkiDecrypt(1, text.data(), n, (DWORD)text.size(), root.priv.data());
    ASSERT_GT(tlen, 0);
    const int slen =
        pki.PkiPrivateEncrypt(1, text.data(), tlen, (DWORD)text.size(), root.priv.data());
    ASSERT_GT(slen, 0);
    Bytes sig(text.begin(), text.begin() + slen);

    CSkepKeyStore store;
    ASSERT_TRUE(store.AddRootCert("zav", 1, 9, root.pub.data()));
    EXPECT_TRUE(store.VerifyByCert("ZAV", data, sizeof(data), sig.data(), (DWORD)sig.size()));
    Bytes bad = sig;
    bad[5] ^= 1;
    EXPECT_FALSE(store.VerifyByCert("zav", data, sizeof(data), bad.data(), (DWORD)bad.size()));
    EXPECT_FALSE(store.VerifyByCert("zav", data, sizeof(data), nullptr, 0))
        << "known root, no signature";

    struct Case {
        DWORD dwLevel;
        BOOL bAllow;
        DWORD cbSign;
        BOOL bOk;
    } kUnknown[] = {
        {2, FALSE, 0, FALSE},  // anyone on the path could hand over a key
        {3, FALSE, 0, FALSE}, {2, TRUE, 0, TRUE},  {1, FALSE, 0, TRUE},
        {0, FALSE, 0, TRUE},  {2, TRUE, 8, FALSE}, {1, FALSE, 8, FALSE},
    };
    for (const Case& c : kUnknown) {
        store.SetAllowUnsignedServers(c.bAllow);
        EXPECT_EQ(store.VerifyByCert("nobody", data, sizeof(data), sig.data(), c.cbSign, c.dwLevel),
                  c.bOk)
            << c.dwLevel << " " << c.bAllow << " " << c.cbSign;
    }
    store.SetAllowUnsignedServers(FALSE);
    EXPECT_FALSE(store.VerifyByCert("nobody", data, sizeof(data), nullptr, 0)) << "default level";
}

}  // namespace
