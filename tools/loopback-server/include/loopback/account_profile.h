// The one-account user's password and profile services of the INET server,
// over the accounts of the data folder's "accounts.txt" and profiles kept
// in memory:
//   "PUL.reset_password"     [{"ATYPE", "AID", "APASD", "YZM", "MACHINEID"}]:
//                            sets the password APASD of the known account AID
//                            when YZM is its code of "PUL.reset_password";
//                            answers the head and, on success, the names
//                            ["ZAVID", "AID"] with one row ["Z<AID>", AID].
//   "PUL.change_password"    [{"BTYPE", "ATYPE", "AID", "NPWD", "OPWD",
//                            "XGFS"}]: AID must be the account logged in on
//                            this connection and OPWD its password; NPWD
//                            (not empty) becomes the password.
//   "PUL.update_individual"  [{"NICK"}] in GBK: the nick name of the account
//                            logged in on this connection (not empty).
//   "PUL:upload_user_image"  [{"image_info", "custom", "image_id"}]: custom
//                            "1" keeps image_info (Base64 text, at most 64 KiB)
//                            as the account's photo, which
//                            "PUL:get_user_image" then answers; custom "0"
//                            keeps the system photo's id (1 to 64 characters
//                            of letters, digits, "_", "-" and "/") and drops
//                            a photo of the account's own.
// Every answer is a JSON table in GB18030 whose head is [code, message, ...];
// -3 before a login on the connection, -1 for a refused value, -9 for an
// unreadable request. Passwords and codes are never logged.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace loopback {

class InetServer;
class OneAccountCodes;

// Who is logged in on which connection, and the accounts' profiles. Any
// thread.
class UserProfiles {
public:
    void SetUser(uint64_t connection, const std::string& account);
    std::optional<std::string> User(uint64_t connection) const;
    void SetNick(const std::string& account, const std::string& nick);
    std::optional<std::string> Nick(const std::string& account) const;
    // The Base64 text of the account's own photo (empty text: none).
    void SetImage(const std::string& account, const std::string& base64);
    std::optional<std::string> Image(const std::string& account) const;
    void SetImageId(const std::string& account, const std::string& id);
    std::optional<std::string> ImageId(const std::string& account) const;

private:
    mutable std::mutex mu_;
    std::map<uint64_t, std::string> users_;
    std::map<std::string, std::string> nicks_, images_, image_ids_;
};

void AddAccountProfileServices(InetServer& server, std::shared_ptr<OneAccountCodes> codes,
                               std::shared_ptr<UserProfiles> profiles);

}  // namespace loopback
