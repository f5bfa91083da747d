// Packet body codec: packets encoded and decoded per second for 64 B, 2 KiB
// and 60 KiB bodies, for each cipher code, compressed and not. Beside them,
// in the same run, what the codec calls (zlib and the crypto kit's ciphers
// on the same bytes) and OpenSSL's Blowfish and triple DES with zlib as the
// outside reference. The codec's own cost is Encode minus EncodeParts.
// zlib runs on a stream reset between packets in all three, as in the codec.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/blowfish.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "security/tpki.h"
#include "skeppeer_protect.h"
#include "tapeercodec.h"
#include "tblowfish.h"
#include "tsessionrender.h"

namespace {

const DWORD kHeader = 14;
const char kBlowfishKey[] = "0123456789abcdef";
const char kSessionKey[] = "a session key for the bench";

std::vector<BYTE> Body(size_t n) {
    std::vector<BYTE> b(n);
    // Quote-like text: compresses roughly as real answers do.
    for (size_t i = 0; i < n; ++i)
        b[i] = (BYTE)("600519,1725.30,+0.42%,12873|"[(i * 5 + i / 29) % 28]);
    return b;
}

// A peer's protection with Blowfish and a session cipher (mode 9) keyed.
CSkepPeerProtect* Protect() {
    static CSkepPeerProtect* s_pProtect = [] {
        CSkepPeerProtect* p = new CSkepPeerProtect();
        p->SetBlowfishKey(kBlowfishKey);
        p->SetPKI(0, 2, 9, 3, 0, 0, 0, nullptr);
        TPKI pki;
        std::vector<BYTE> pub(1024), priv(3072), blob(512);
        pki.PkiGenerateKeyPair(pub.data(), priv.data(), 0, pki.PkiKeyBits(0, 2), FALSE);
        p->SetKeyPair(pub.data(), priv.data());
        memcpy(blob.data(), kSessionKey, strlen(kSessionKey));
        const int n = pki.PkiEncrypt(0, blob.data(), (DWORD)strlen(kSessionKey), 512, pub.data());
        p->SetSessionKey(blob.data(), (DWORD)n);
        return p;
    }();
    return s_pProtect;
}

// zlib's compress on one stream reset between bodies, as the codec does:
// the same bytes without building a stream per packet.
uLongf Deflate(BYTE* lpOut, uLongf cbOut, const BYTE* lpIn, DWORD cbIn) {
    static z_stream* s_pZ = [] {
        z_stream* z = new z_stream();
        deflateInit(z, Z_DEFAULT_COMPRESSION);
        return z;
    }();
    deflateReset(s_pZ);
    s_pZ->next_in = const_cast<BYTE*>(lpIn);
    s_pZ->avail_in = cbIn;
    s_pZ->next_out = lpOut;
    s_pZ->avail_out = (uInt)cbOut;
    deflate(s_pZ, Z_FINISH);
    return s_pZ->total_out;
}

struct Packet {
    std::vector<BYTE> buffer = std::vector<BYTE>(0x10000 + 256);
    std::vector<BYTE> scratch = std::vector<BYTE>(0x20000);
};

void Args(benchmark::internal::Benchmark* b) {
    for (int size : {64, 2048, 60 * 1024})
        for (int cipher : {0, 1, 2, 3})
            for (int compress : {0, 1}) b->Args({size, cipher, compress});
}

// One row of the table: the body and how it is packed.
struct Case {
    std::vector<BYTE> body;
    DWORD dwCipher;
    BOOL bCompress;
};

Case CaseOf(const benchmark::State& state) {
    return {Body(state.range(0)), (DWORD)state.range(1), (BOOL)state.range(2)};
}

void Label(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The codec's encoding of the body, copied into the packet after its header
// first (the copy is part of every timed encoding).
BOOL EncodeInPacket(Packet& p, const std::vector<BYTE>& body, BOOL bCompress, DWORD dwCipher,
                    DWORD* cbPacked) {
    memcpy(p.buffer.data() + kHeader, body.data(), body.size());
    return TAEncodeBody(Protect(), p.buffer.data(), (DWORD)p.buffer.size(), kHeader, 0,
                        (DWORD)body.size(), bCompress, dwCipher, p.scratch.data(),
                        (DWORD)p.scratch.size(), cbPacked);
}

// The first step of the encoder done by hand: the body copied into the packet
// after its header and, when asked, compressed there; its length then.
DWORD PlaceBody(Packet& p, const std::vector<BYTE>& body, BOOL bCompress) {
    BYTE* lpBody = p.buffer.data() + kHeader;
    memcpy(lpBody, body.data(), body.size());
    DWORD n = (DWORD)body.size();
    if (bCompress) {
        const uLongf cb = Deflate(p.scratch.data(), p.scratch.size(), lpBody, n);
        memcpy(lpBody, p.scratch.data(), cb);
        n = (DWORD)cb;
    }
    return n;
}

void BM_Encode(benchmark::State& state) {
    const auto [body, dwCipher, bCompress] = CaseOf(state);
    Packet p;
    DWORD cbPacked = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeInPacket(p, body, bCompress, dwCipher, &cbPacked));
    Label(state);
}

void BM_Decode(benchmark::State& state) {
    const auto [body, dwCipher, bCompress] = CaseOf(state);
    Packet p;
    DWORD cbPacked = 0;
    if (!EncodeInPacket(p, body, bCompress, dwCipher, &cbPacked)) {
        state.SkipWithError("the peer refuses this cipher");
        return;
    }
    const std::vector<BYTE> wire(p.buffer.begin(), p.buffer.begin() + kHeader + cbPacked);
    const TAPACKETINFO info = {bCompress ? (DWORD)TA_COMPRESS_ZLIB : 0u,
                               dwCipher,
                               kHeader,
                               0,
                               cbPacked,
                               (DWORD)body.size()};
    DWORD cbBody = 0;
    for (auto _ : state) {
        memcpy(p.buffer.data(), wire.data(), wire.size());
        const BOOL bOk =
            TADecodeBody(Protect(), p.buffer.data(), (DWORD)p.buffer.size(), (DWORD)wire.size(),
                         info, p.scratch.data(), (DWORD)p.scratch.size(), &cbBody);
        benchmark::DoNotOptimize(bOk);
    }
    Label(state);
}

// What the encoder calls, on the same bytes: zlib, then the crypto kit's
// Blowfish (cipher 2) or session cipher (cipher 1).
void BM_EncodeParts(benchmark::State& state) {
    const auto [body, dwCipher, bCompress] = CaseOf(state);
    BlowfishContext bf;
    BlowfishInit(&bf, (const BYTE*)kBlowfishKey, (int)strlen(kBlowfishKey));
    TSessionRender session;
    session.SetMode(9);
    session.SetKey((const BYTE*)kSessionKey, (int)strlen(kSessionKey));
    Packet p;
    for (auto _ : state) {
        const DWORD n = PlaceBody(p, body, bCompress);
        BYTE* lpBody = p.buffer.data() + kHeader;
        if (dwCipher == 2) BlowfishEncrypt(&bf, lpBody, (n + 7) & ~7u);
        if (dwCipher == 1) session.Encrypt(lpBody, n, nullptr, 0x10000);
        benchmark::DoNotOptimize(lpBody);
    }
    Label(state);
}

// The outside reference: zlib with OpenSSL's Blowfish (ciphers 1 and 2) or
// triple DES (cipher 3) over the same bytes.
void BM_OpenSSLZlib(benchmark::State& state) {
    const auto [body, dwCipher, bCompress] = CaseOf(state);
    BF_KEY ks;
    BF_set_key(&ks, (int)strlen(kBlowfishKey), (const unsigned char*)kBlowfishKey);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const unsigned char key24[24] = "0123456789abcdefghijklm";
    EVP_EncryptInit_ex(ctx, EVP_des_ede3_ecb(), nullptr, key24, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Packet p;
    for (auto _ : state) {
        const DWORD n = PlaceBody(p, body, bCompress);
        BYTE* lpBody = p.buffer.data() + kHeader;
        if (dwCipher == 1 || dwCipher == 2) {
            for (DWORD i = 0; i < n; i += 8)
                BF_ecb_encrypt(lpBody + i, lpBody + i, &ks, BF_ENCRYPT);
        } else if (dwCipher == 3) {
            int outl = 0;
            EVP_EncryptUpdate(ctx, lpBody, &outl, lpBody, (int)((n + 47) / 48 * 48));
        }
        benchmark::DoNotOptimize(lpBody);
    }
    EVP_CIPHER_CTX_free(ctx);
    Label(state);
}

BENCHMARK(BM_Encode)->Apply(Args);
BENCHMARK(BM_EncodeParts)->Apply(Args);
BENCHMARK(BM_OpenSSLZlib)->Apply(Args);
BENCHMARK(BM_Decode)->Apply(Args);

}  // namespace
