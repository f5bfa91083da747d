// The random pool: mixing data in, seeding from the kernel, stirring and
// drawing bytes.
#include "randpool.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "randpool_sha1.h"

namespace {

// Set once the first pool of the process has been stirred; never cleared.
std::atomic<int> g_stirred{0};

// The same for every pool: stirring only spreads the state.
const uint8_t kStirText[RANDPOOL_DIGEST_LENGTH] = {'r', 'a', 'n', 'd', 'o', 'm', ' ',
                                                   'p', 'o', 'o', 'l', ' ', 's', 't',
                                                   'i', 'r', 'r', 'i', 'n', 'g'};

// The two counters as 16 bytes, little-endian, [0] first.
void CountBytes(const int64_t count[2], uint8_t out[16]) {
    for (int k = 0; k < 2; k++) {
        const uint64_t v = static_cast<uint64_t>(count[k]);
        for (int i = 0; i < 8; i++) out[8 * k + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Adds `len` state bytes from `idx` to the digest, wrapping at `size`.
void HashState(RandPoolSha1* c, const RandPool* pool, int idx, int len, int size) {
    const int over = idx + len - size;
    if (over > 0) {
        RandPoolSha1Update(c, pool->state + idx, len - over);
        RandPoolSha1Update(c, pool->state, over);
    } else {
        RandPoolSha1Update(c, pool->state + idx, len);
    }
}

// Seeds an empty pool with 128 four-byte values from the kernel, each
// counted as one byte of entropy.
bool Seed(RandPool* pool) {
    uint8_t seed[128 * 4];
    if (!RandKernelBytes(seed, sizeof(seed))) return false;
    for (int i = 0; i < 128; i++) RandPoolAdd(seed + 4 * i, 4, pool, 1.0);
    volatile uint8_t* wipe = seed;
    for (size_t i = 0; i < sizeof(seed); i++) wipe[i] = 0;
    pool->initialized = 1;
    return true;
}

}  // namespace

bool RandKernelBytes(uint8_t* out, size_t length) {
    while (length > 0) {
        const ssize_t got = getrandom(out, length, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

void RandPoolAdd(const void* data, int length, RandPool* pool, double entropy) {
    if (length < 0) return;  // a negative count would move the indexes out of the state
    const uint8_t* buf = static_cast<const uint8_t*>(data);
    const int num = length;
    int st_idx = pool->state_index;
    int64_t md_c[2] = {pool->md_count[0], pool->md_count[1]};
    uint8_t local_md[RANDPOOL_DIGEST_LENGTH];
    std::memcpy(local_md, pool->md, sizeof(local_md));

    pool->state_index += num;
    if (pool->state_index >= RANDPOOL_STATE_SIZE) {
        pool->state_index %= RANDPOOL_STATE_SIZE;
        pool->state_num = RANDPOOL_STATE_SIZE;
    } else if (pool->state_num < RANDPOOL_STATE_SIZE && pool->state_index > pool->state_num) {
        pool->state_num = pool->state_index;
    }
    pool->md_count[1] += num / RANDPOOL_DIGEST_LENGTH + (num % RANDPOOL_DIGEST_LENGTH > 0);

    for (int i = 0; i < num; i += RANDPOOL_DIGEST_LENGTH) {
        const int j = num - i < RANDPOOL_DIGEST_LENGTH ? num - i : RANDPOOL_DIGEST_LENGTH;
        RandPoolSha1 c;
        RandPoolSha1Init(&c);
        RandPoolSha1Update(&c, local_md, sizeof(local_md));
        HashState(&c, pool, st_idx, j, RANDPOOL_STATE_SIZE);
        RandPoolSha1Update(&c, buf + i, j);
        uint8_t count[16];
        CountBytes(md_c, count);
        RandPoolSha1Update(&c, count, sizeof(count));
        RandPoolSha1Final(&c, local_md);
        md_c[1]++;
        for (int k = 0; k < j; k++) {
            pool->state[st_idx++] ^= local_md[k];
            if (st_idx >= RANDPOOL_STATE_SIZE) st_idx = 0;
        }
    }
    for (int k = 0; k < RANDPOOL_DIGEST_LENGTH; k++) pool->md[k] ^= local_md[k];
    if (pool->entropy < RANDPOOL_ENTROPY_NEEDED) pool->entropy += entropy;
}

int RandPoolBytes(uint8_t* out, int count, RandPool* pool) {
    if (count < 1) return 1;
    // The pool seeds itself from the kernel, never from the C library's
    // generator: pools seeded in the same second must not repeat each other.
    if (!pool->initialized && !Seed(pool)) return 0;

    const bool ok = pool->entropy >= RANDPOOL_ENTROPY_NEEDED;
    if (!ok) {
        pool->entropy -= count;
        if (pool->entropy < 0) pool->entropy = 0;
    }
    if (!g_stirred.load(std::memory_order_relaxed)) {
        for (int n = RANDPOOL_STATE_SIZE; n > 0; n -= RANDPOOL_DIGEST_LENGTH) {
            RandPoolAdd(kStirText, sizeof(kStirText), pool, 0.0);
        }
        if (ok) g_stirred.store(1, std::memory_order_relaxed);
    }

    int st_idx = pool->state_index;
    const int st_num = pool->state_num;
    int64_t md_c[2] = {pool->md_count[0], pool->md_count[1]};
    uint8_t local_md[RANDPOOL_DIGEST_LENGTH];
    std::memcpy(local_md, pool->md, sizeof(local_md));

    const int half = RANDPOOL_DIGEST_LENGTH / 2;
    const int num_ceil = (count + half - 1) / half * half;
    pool->state_index += num_ceil;
    if (pool->state_index > st_num) pool->state_index %= st_num;
    pool->md_count[0] += 1;

    uint8_t counts[16];
    CountBytes(md_c, counts);
    int left = count;
    while (left > 0) {
        const int j = left < half ? left : half;
        RandPoolSha1 c;
        RandPoolSha1Init(&c);
        RandPoolSha1Update(&c, local_md, sizeof(local_md));
        RandPoolSha1Update(&c, counts, sizeof(counts));
        RandPoolSha1Update(&c, out, j);  // the output bytes as they are before being written
        HashState(&c, pool, st_idx, half, st_num);
        RandPoolSha1Final(&c, local_md);
        for (int i = 0; i < half; i++) {
            pool->state[st_idx++] ^= local_md[i];
            if (st_idx >= st_num) st_idx = 0;
            if (i < j) *out++ = local_md[half + i];
        }
        left -= j;
    }

    RandPoolSha1 c;
    RandPoolSha1Init(&c);
    RandPoolSha1Update(&c, counts, sizeof(counts));
    RandPoolSha1Update(&c, local_md, sizeof(local_md));
    RandPoolSha1Update(&c, pool->md, sizeof(pool->md));
    RandPoolSha1Final(&c, pool->md);
    return ok ? 1 : 0;
}

int RandPoolPseudoBytes(uint8_t* out, int count, RandPool* pool) {
    return RandPoolBytes(out, count, pool);
}
