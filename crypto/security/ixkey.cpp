// The global Blowfish context of IX secure values.
#include "ixkey.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "ixfunc.h"
#include "tblowfish.h"

namespace {

constexpr char kDefaultKey[] = "IX-placeholder!";

struct IXKeyState {
    std::mutex lock;
    // Contexts are immutable once published; a re-key publishes a new one and
    // keeps the old alive, since a decoder on another thread may still use it.
    std::vector<std::unique_ptr<BlowfishContext>> contexts;
    std::atomic<const BlowfishContext*> current{nullptr};
};

IXKeyState& State() {
    static IXKeyState state;
    return state;
}

int IXEncryptBlocks(BYTE* lpBuffer, DWORD dwLength) {
    const BlowfishContext* ctx = State().current.load(std::memory_order_acquire);
    return ctx != nullptr ? BlowfishEncrypt(ctx, lpBuffer, dwLength) : 0;
}

int IXDecryptBlocks(BYTE* lpBuffer, DWORD dwLength) {
    const BlowfishContext* ctx = State().current.load(std::memory_order_acquire);
    return ctx != nullptr ? BlowfishDecrypt(ctx, lpBuffer, dwLength) : 0;
}

void Publish(IXKeyState& s, LPCSTR lpszKey) {
    size_t n = strnlen(lpszKey, kIXMaxKeyText);
    BYTE key[kIXMaxKeyText + 1] = {};
    memcpy(key, lpszKey, n);
    auto ctx = std::make_unique<BlowfishContext>();
    BlowfishInit(ctx.get(), key, (int)n + 1);  // the text and its zero byte
    memset(key, 0, sizeof(key));
    s.current.store(ctx.get(), std::memory_order_release);
    s.contexts.push_back(std::move(ctx));
}

// Keys the context before main, as the codec's start-up expects.
const bool g_bInstalled = (IXKeyInit(), true);

}  // namespace

void IXKeyInit() {
    IXKeyState& s = State();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.current.load(std::memory_order_acquire) == nullptr) Publish(s, kDefaultKey);
    }
    IXSetSecureCipher(IXEncryptBlocks, IXDecryptBlocks);
}

BOOL IXSetKey(LPCSTR lpszKey) {
    if (lpszKey == nullptr) lpszKey = kDefaultKey;
    if (*lpszKey == '\0') return FALSE;
    IXKeyState& s = State();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        Publish(s, lpszKey);
    }
    IXSetSecureCipher(IXEncryptBlocks, IXDecryptBlocks);
    return TRUE;
}
