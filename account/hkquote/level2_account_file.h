// The account the Hong Kong quote login keeps in the user's home: the token
// that logs it in again and the account the user typed, in a property list.
#pragma once

#include <optional>
#include <string>

namespace account {

struct Level2StoredAccount {
    // Each set only when the file names it.
    std::optional<std::string> token;
    std::optional<std::string> inputZH;
};
// The fields of the file; none when it is missing or not a dictionary.
Level2StoredAccount ReadLevel2Account(const std::string& path);

}  // namespace account
