// The global Blowfish context of IX secure values.
//
// Readers (the codec's cipher calls, on any thread, the engine's I/O threads
// among them) take the current context without a lock; a re-key publishes a
// new context and frees the one it replaced once no reader can still hold
// it. Readers announce themselves in one of two counters, the one of the
// phase they started in; a re-key moves the phase on and waits for the old
// phase's counter to drain. The wait covers only readers that began before
// the move, each inside one cipher call, so it ends; readers that come later
// count in the new phase and see the new context. So at most the current
// context is kept, and for the length of a re-key the one it replaces.
#include "ixkey.h"

#include <atomic>
#include <string.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "ixfunc.h"
#include "tblowfish.h"

namespace {

constexpr char kDefaultKey[] = "IX-placeholder!";

struct IXKeyState {
    std::mutex lock;  // serialises re-keys
    // Immutable once published; 'owned' holds what 'current' points to.
    std::atomic<const BlowfishContext*> current{nullptr};
    std::unique_ptr<BlowfishContext> owned;
    std::atomic<unsigned> phase{0};
    std::atomic<unsigned> readers[2] = {0, 0};
    std::atomic<size_t> alive{0};
};

IXKeyState& State() {
    static IXKeyState state;
    return state;
}

// A reader's hold on the current context for one cipher call. Every
// operation is sequentially consistent: the proof that a re-key never frees
// a context in use rests on one order of the phase, the counters and the
// pointer that all threads agree on.
class ReadHold {
public:
    explicit ReadHold(IXKeyState& s) : m_s(s) {
        for (;;) {
            const unsigned phase = s.phase.load();
            m_slot = phase & 1;
            s.readers[m_slot].fetch_add(1);
            // Counted in the phase it still is: a re-key that moves the phase
            // from here on waits for this reader. Otherwise the count may
            // have come too late for the move just made: count again.
            if (s.phase.load() == phase) break;
            s.readers[m_slot].fetch_sub(1);
        }
        m_ctx = s.current.load();
    }
    ~ReadHold() { m_s.readers[m_slot].fetch_sub(1); }
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

    const BlowfishContext* Context() const { return m_ctx; }

private:
    IXKeyState& m_s;
    unsigned m_slot = 0;
    const BlowfishContext* m_ctx = nullptr;
};

int IXEncryptBlocks(BYTE* lpBuffer, DWORD dwLength) {
    const ReadHold hold(State());
    return hold.Context() != nullptr ? BlowfishEncrypt(hold.Context(), lpBuffer, dwLength) : 0;
}

int IXDecryptBlocks(BYTE* lpBuffer, DWORD dwLength) {
    const ReadHold hold(State());
    return hold.Context() != nullptr ? BlowfishDecrypt(hold.Context(), lpBuffer, dwLength) : 0;
}

// Called with the lock held: no other re-key moves the phase meanwhile.
void WaitForReadersOfOldPhase(IXKeyState& s) {
    const unsigned phase = s.phase.load();
    s.phase.store(phase + 1);
    while (s.readers[phase & 1].load() != 0) std::this_thread::yield();
}

// Called with the lock held.
void Publish(IXKeyState& s, LPCSTR lpszKey) {
    size_t n = strnlen(lpszKey, kIXMaxKeyText);
    BYTE key[kIXMaxKeyText + 1] = {};
    memcpy(key, lpszKey, n);
    auto ctx = std::make_unique<BlowfishContext>();
    BlowfishInit(ctx.get(), key, (int)n + 1);  // the text and its zero byte
    memset(key, 0, sizeof(key));
    s.alive.fetch_add(1);
    s.current.store(ctx.get());
    std::unique_ptr<BlowfishContext> old = std::move(s.owned);
    s.owned = std::move(ctx);
    if (!old) return;
    WaitForReadersOfOldPhase(s);
    explicit_bzero(old.get(), sizeof(*old));  // the key schedule stands for the key
    old.reset();
    s.alive.fetch_sub(1);
}

// Keys the context before main, as the codec's start-up expects.
const bool g_bInstalled = (IXKeyInit(), true);

}  // namespace

void IXKeyInit() {
    IXKeyState& s = State();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.current.load() == nullptr) Publish(s, kDefaultKey);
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

size_t IXKeyContextsAlive() { return State().alive.load(); }
