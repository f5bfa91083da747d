// Buffering of a message into whole blocks for an iterated digest: the part
// shared by every digest that compresses fixed-size blocks.
#pragma once

#include <cstddef>
#include <cstring>

// Adds n bytes to a digest whose block buffer already holds `held` bytes
// (held < blockSize). Completes the held block first, compresses every whole
// block straight from the caller's data, and keeps the rest in the buffer.
// `compress(blocks, count)` compresses `count` consecutive blocks.
template <size_t BlockSize, class Compress>
inline void FeedBlocks(unsigned char* buffer, size_t held, const unsigned char* data, size_t n,
                       Compress&& compress) {
    if (n == 0) return;
    if (held != 0) {
        const size_t room = BlockSize - held;
        if (n < room) {
            std::memcpy(buffer + held, data, n);
            return;
        }
        std::memcpy(buffer + held, data, room);
        compress(static_cast<const unsigned char*>(buffer), size_t{1});
        data += room;
        n -= room;
    }
    const size_t blocks = n / BlockSize;
    if (blocks != 0) {
        compress(data, blocks);
        data += blocks * BlockSize;
        n -= blocks * BlockSize;
    }
    if (n != 0) std::memcpy(buffer, data, n);
}
