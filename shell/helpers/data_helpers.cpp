#include "data_helpers.h"

#include <cstring>

namespace shell {

namespace {

bool Inside(const platform::Data& data, ByteRange range) {
    return range.location <= data.size() && range.length <= data.size() - range.location;
}

}  // namespace

void getBytes_safe(const platform::Data& data, void* pDestination, ByteRange range) {
    if (!Inside(data, range) || range.length == 0) return;
    std::memcpy(pDestination, data.data() + range.location, size_t(range.length));
}

void getZavBytes(const platform::Data& data, void* pDestination, ByteRange range) {
    if (range.length != 0) std::memset(pDestination, 0, size_t(range.length));
    if (range.location == kNotFound) return;
    getBytes_safe(data, pDestination, range);
}

void getZavBytes2(const platform::Data& data, bool check, void* pDestination, ByteRange range) {
    if (check) {
        getZavBytes(data, pDestination, range);
    } else {
        getBytes_safe(data, pDestination, range);
    }
}

}  // namespace shell
