// The loopback server's IX text reader over arbitrary bytes: a request text
// is read into columns and rows, every value it yields escapes and
// unescapes back to itself, and a protected value read from the input is
// either refused or no longer than its block.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "loopback/ix_text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto req = loopback::ixtext::ParseRequest(text)) {
        for (const auto& row : req->rows) {
            for (const std::string& value : row) {
                if (value.size() > size) __builtin_trap();
                if (loopback::ixtext::Unescape(loopback::ixtext::Escape(value)) != value)
                    __builtin_trap();
            }
        }
        for (const auto& column : req->columns) {
            if (column.id == 0) __builtin_trap();
            (void)req->ByKey(0, column.key);
            (void)req->ById(0, column.id);
        }
    }
    if (auto plain = loopback::ixtext::Unprotect(text, "IX-placeholder!")) {
        if (plain->size() > size) __builtin_trap();
    }
    return 0;
}
