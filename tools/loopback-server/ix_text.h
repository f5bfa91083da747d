// IX dataset texts of the named services the market side answers: the
// first row of a request read by key, and an answer written from rows of
// values. Both go through the base runtime's IX codec, which the server may
// share with the client (the framing and records stay the server's own).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "loopback/bytes.h"

namespace loopback {

class IxRequest {
public:
    // Reads the body (with or without its terminating NUL); false when it
    // is no IX dataset.
    bool Open(const std::string& name, const Bytes& body);
    // The value of a key of the first row; nothing when the key is absent.
    std::optional<std::string> Get(const char* key) const;
    // The keys of the dataset's columns.
    const std::vector<std::string>& keys() const { return keys_; }

private:
    std::vector<std::string> keys_;
    std::vector<std::optional<std::string>> values_;
};

// An IX answer dataset with its return number, message and rows (each row
// one value a field, in the order of the fields), ending with its NUL.
Bytes IxAnswer(const std::string& name, int return_no, const std::string& message,
               const std::vector<std::string>& fields,
               const std::vector<std::vector<std::string>>& rows);

}  // namespace loopback
