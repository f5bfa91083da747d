// The loopback server's reading of RPC invokes over arbitrary bytes: the
// first byte splits the input into option and body. Nothing may be read
// outside the input, and a call that reads names a user.
#include <cstddef>
#include <cstdint>

#include "loopback/rpc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t split = data[0] < size ? data[0] : size - 1;
    const loopback::Bytes option(data + 1, data + 1 + split);
    const loopback::Bytes body(data + 1 + split, data + size);
    loopback::RpcCall call;
    if (loopback::ParseRpcCall(option, body, &call)) {
        if (call.params.size() > body.size()) __builtin_trap();
        loopback::RpcUserRecord again;
        const loopback::Bytes encoded = loopback::EncodeUserRecord(call.user);
        loopback::ByteReader r(encoded);
        if (!loopback::DecodeUserRecord(r, &again) || again.uid != call.user.uid) __builtin_trap();
    }
    return 0;
}
