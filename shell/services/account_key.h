// The key that enciphers the login token of the account file.
//
// Each installation makes its own: 32 random bytes from the kernel, kept as
// hexadecimal text in "account.key" beside the account file, readable and
// writable by the owner only. The file is made once and never replaced: a
// new key is written into a private temporary file and linked into place
// only when no key file exists yet, so two clients starting together end
// up with the one key the first of them made.
#pragma once

#include <optional>
#include <string>

namespace shell {

// The key file beside an account file.
std::string AccountKeyPath(const std::string& accountPath);

// The installation's key from the key file; nothing when there is none or
// it is not a key of ours (wrong length, not hexadecimal, not a plain file).
std::optional<std::string> ReadAccountKey(const std::string& keyPath);

// The installation's key, made and written when there is none yet (or the
// key file is a plain file that holds no key); nothing when the folder
// cannot take the file, something else stands in its place, or the kernel
// gives no random bytes.
std::optional<std::string> MakeAccountKey(const std::string& keyPath);

}  // namespace shell
