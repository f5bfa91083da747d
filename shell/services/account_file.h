// The account file "account.txt" of the documents folder: one line of the
// one-account user id, the login token and the server's OID joined by ":".
//
// The token is kept enciphered: the field holds "enc1-" followed by the
// hexadecimal text of an 8-byte random start block, the Blowfish-CBC
// cipher text of the token (padded to whole blocks) and an 8-byte check
// over both, keyed from the installation's own random key (account_key.h)
// unless the key setting names another. Hexadecimal text has no ":", so
// the line keeps its three fields and the readers that take only the user
// id or the OID read it as before. A token field without the prefix is a
// clear token of an older file; it is read as it stands and enciphered at
// the next write. A token that older clients enciphered under their
// built-in key still reads, and the file is written again at once under
// the installation's key. A token that does not decipher (another key, a
// damaged file) reads as no token.
//
// The file is written atomically with the owner's read and write bits only.
// Tokens are never logged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The key setting of the account file's tokens. Empty, the default: the
// installation's own random key, kept beside the account file. A
// deployment that keeps its key elsewhere sets it before the account file
// is first read or written.
void SetAccountFileKey(std::string_view key);
const std::string& AccountFileKey();

// The path of the account file in the documents folder.
std::string AccountFilePath();

// The token enciphered under a key into its field text (empty when no
// random start block could be had), and back (nothing when the field does
// not decipher under the key). A field without the prefix is returned as it
// stands.
std::string SealAccountToken(std::string_view token, std::string_view key);
std::optional<std::string> OpenAccountToken(std::string_view field, std::string_view key);

// The file's fields split at ":", the token field opened (an unopenable
// token gives the empty text); nothing when the file is missing or empty.
std::optional<std::vector<std::string>> ReadAccountFile(
    const std::string& path = AccountFilePath());

// Writes "<uid>:<sealed token>:<oid>" atomically with mode 0600, making the
// installation's key first when it has none; false when a field is not
// ASCII or holds ":" or a line end, or no key or write could be made (the
// old file then stays).
bool WriteAccountFile(const std::string& uid, const std::string& token, const std::string& oid,
                      const std::string& path = AccountFilePath());

}  // namespace shell
