// The loopback server's IX text reader over arbitrary bytes: a dataset text
// is read into columns and rows, every value it yields escapes and
// unescapes back to itself, an answer written from what was read reads back
// the same, and a protected value read from the input is either refused or
// no longer than its block.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "loopback/ix_text_codec.h"

namespace ixtext = loopback::ixtext;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto req = ixtext::ParseDataset(text)) {
        for (const auto& row : req->rows) {
            for (const std::string& value : row) {
                if (value.size() > size) __builtin_trap();
                if (ixtext::Unescape(ixtext::Escape(value)) != value) __builtin_trap();
            }
        }
        std::vector<ixtext::AnswerColumn> columns;
        for (const auto& column : req->columns) {
            if (column.id == 0) __builtin_trap();
            (void)req->ByKey(0, column.key);
            (void)req->ById(0, column.id);
            columns.push_back({column.id, column.key, false});
        }
        // Written back as an answer, it reads as the same rows.
        const auto again = ixtext::ParseDataset(
            ixtext::WriteAnswer(0x222, req->struct_name, 0, "", columns, req->rows));
        if (!again || again->rows != req->rows || again->columns.size() != columns.size())
            __builtin_trap();
    }
    if (auto plain = ixtext::Unprotect(text, "IX-placeholder!")) {
        if (plain->size() > size) __builtin_trap();
    }
    return 0;
}
