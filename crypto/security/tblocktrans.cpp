// Whole-buffer encipherment shared by every block cipher of the kit.
#include "tblocktrans.h"

#include <climits>
#include <cstring>

#include "tcipherwords.h"

void TBlockTransformation::EncryptBlocks(const BYTE* input, BYTE* output, DWORD count) {
    const unsigned int b = BlockSize();
    for (DWORD i = 0; i < count; ++i) EncryptBlock(input + i * b, output + i * b);
}

void TBlockTransformation::DecryptBlocks(const BYTE* input, BYTE* output, DWORD count) {
    const unsigned int b = BlockSize();
    for (DWORD i = 0; i < count; ++i) DecryptBlock(input + i * b, output + i * b);
}

int TBlockTransformation::Encrypt(const BYTE* input, DWORD length, BYTE* output, DWORD capacity) {
    if (length == 0) return 0;
    const unsigned int b = BlockSize();
    if (b == 0 || b > kMaxBlockSize) return -1;
    const unsigned long long total = ((unsigned long long)length + b - 1) / b * b;
    if (total + 4 > capacity || total + 4 > INT_MAX) return -1;

    const DWORD whole = length / b * b;
    EncryptBlocks(input, output, whole / b);
    if (whole < length) {
        // The zero fill goes into a local block: the caller's input may end
        // right after its last byte.
        BYTE last[kMaxBlockSize] = {};
        memcpy(last, input + whole, length - whole);
        EncryptBlock(last, output + whole);
        explicit_bzero(last, sizeof(last));
    }
    StoreLE32(output + total, length);
    return (int)(total + 4);
}

int TBlockTransformation::Decrypt(const BYTE* input, DWORD length, BYTE* output, DWORD capacity) {
    if (length == 0) return 0;
    const unsigned int b = BlockSize();
    if (b == 0 || b > kMaxBlockSize) return -1;
    if (length < 4 || (length - 4) % b != 0) return -1;
    const LONG m = (LONG)LoadLE32(input + length - 4);
    if (m < 0) return -1;
    const unsigned long long blocks = ((unsigned long long)m + b - 1) / b * b;
    if (blocks != length - 4 || (DWORD)m > capacity) return -1;

    // Every block is deciphered, zero fill included, but never past the
    // capacity: the last block goes through a local block and only as much
    // of it as fits is copied, so an output of m bytes is enough.
    const DWORD whole = (DWORD)m / b * b;
    DecryptBlocks(input, output, whole / b);
    if (whole < (DWORD)m) {
        BYTE last[kMaxBlockSize];
        DecryptBlock(input + whole, last);
        const DWORD room = capacity - whole;
        memcpy(output + whole, last, room < b ? room : b);
        explicit_bzero(last, sizeof(last));
    }
    return m;
}
