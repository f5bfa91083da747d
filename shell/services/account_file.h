// The account file "account.txt" of the documents folder: one line of the
// one-account user id, the login token and the server's OID joined by ":".
//
// The token is kept enciphered: the field holds "enc1-" followed by the
// hexadecimal text of an 8-byte random start block, the Blowfish-CBC
// cipher text of the token (padded to whole blocks) and an 8-byte check
// over both, keyed from the account key setting. Hexadecimal text has no
// ":", so the line keeps its three fields and the readers that take only
// the user id or the OID read it as before. A token field without the
// prefix is a clear token of an older file; it is read as it stands and
// enciphered at the next write. A token that does not decipher under the
// key (another key, a damaged file) reads as no token.
//
// The file is written atomically with the owner's read and write bits only.
// Tokens are never logged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The key of the account file's tokens. The built-in default is a
// placeholder, "ACCOUNT-placeholder-key"; a deployment sets its own before
// the account file is first read or written.
void SetAccountFileKey(std::string_view key);
const std::string& AccountFileKey();

// The path of the account file in the documents folder.
std::string AccountFilePath();

// The token enciphered into its field text, and back (nothing when the
// field does not decipher under the key). A field without the prefix is
// returned as it stands.
std::string SealAccountToken(std::string_view token);
std::optional<std::string> OpenAccountToken(std::string_view field);

// The file's fields split at ":", the token field opened (an unopenable
// token gives the empty text); nothing when the file is missing or empty.
std::optional<std::vector<std::string>> ReadAccountFile(
    const std::string& path = AccountFilePath());

// Writes "<uid>:<sealed token>:<oid>" atomically with mode 0600; false when
// a field is not ASCII or holds ":" or a line end, or the write fails (the
// old file then stays).
bool WriteAccountFile(const std::string& uid, const std::string& token, const std::string& oid,
                      const std::string& path = AccountFilePath());

}  // namespace shell
