// Small-RSA key buffers and input blocks of any content: the first byte picks
// public or private, the next bytes fill the key record (the rest zero), and
// what follows is the input block. Whatever the key claims, the operations
// must stay inside the output buffer and answer with one of their codes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tsmallrsa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 2048) return 0;
    const bool use_private = (data[0] & 1) != 0;
    data++;
    size--;
    const size_t key_size = use_private ? SMALLRSA_PRIVATE_KEY_SIZE : SMALLRSA_PUBLIC_KEY_SIZE;
    std::vector<uint8_t> key(key_size, 0);
    const size_t take = size < key_size ? size : key_size;
    std::memcpy(key.data(), data, take);
    std::vector<uint8_t> input(data + take, data + size);

    // Guard bytes after the largest output a key may ask for.
    std::vector<uint8_t> out(SMALLRSA_MAX_BYTES + 16, 0xA5);
    uint32_t out_len = 0xDEADBEEF;
    const uint32_t code =
        use_private ? SmallRsaPrivateBlock(out.data(), &out_len, input.data(),
                                           static_cast<uint32_t>(input.size()), key.data())
                    : SmallRsaPublicBlock(out.data(), &out_len, input.data(),
                                          static_cast<uint32_t>(input.size()), key.data());
    if (code != SMALLRSA_OK && code != SMALLRSA_ERR_DATA && code != SMALLRSA_ERR_KEY_SIZE) abort();
    if (code == SMALLRSA_OK && out_len > SMALLRSA_MAX_BYTES) abort();
    if (code != SMALLRSA_OK && out_len != 0xDEADBEEF) abort();
    for (size_t i = SMALLRSA_MAX_BYTES; i < out.size(); i++) {
        if (out[i] != 0xA5) abort();
    }
    return 0;
}
