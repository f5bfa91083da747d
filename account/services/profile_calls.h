// The request bodies of the one-account user's password and profile
// services: the password reset by SMS code, the password change, the nick
// name, the head photo uploads and download and the unbinding of a social
// account, and the photo of the download's answer. Written by the JSON writer,
// so that a quote, a backslash or any other character of a typed value stays inside its string;
// nothing when a value is not valid UTF-8. They carry passwords and codes: never logged.
#pragma once

#include <optional>
#include <string>

#include "value/value.h"

namespace account {

std::optional<std::string> ResetPasswordBody(const std::string& phone, const std::string& password,
                                             const std::string& code, const std::string& machineID);
std::optional<std::string> ChangePasswordBody(const std::string& uid,
                                              const std::string& newPassword,
                                              const std::string& oldPassword);
std::optional<std::string> UpdateNickBody(const std::string& nick);
// A photo of the user's own as Base64 text; a system photo by its id.
std::optional<std::string> UploadCustomImageBody(const std::string& base64);
std::optional<std::string> UploadSystemImageBody(const std::string& photoID);
inline std::string DownloadImageBody() { return "[{}]"; }
// The photo of the download's answer: the first data row's first value of
// its answer table, Base64 text; "" when the answer has none.
std::string PhotoText(const platform::Value& answer);
// The unbinding of a social account of the type (320, 311, 310).
std::optional<std::string> UnbindAccountBody(const std::string& accountID, int accountType);

}  // namespace account
