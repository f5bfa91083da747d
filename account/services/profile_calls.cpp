#include "profile_calls.h"

#include "one_account_calls.h"
#include "social_text.h"

namespace account {

std::optional<std::string> ResetPasswordBody(const std::string& phone, const std::string& password,
                                             const std::string& code,
                                             const std::string& machineID) {
    return shell::OneObjectBody({{"ATYPE", "340"},
                                 {"AID", phone},
                                 {"APASD", password},
                                 {"YZM", code},
                                 {"MACHINEID", machineID}});
}

std::optional<std::string> ChangePasswordBody(const std::string& uid,
                                              const std::string& newPassword,
                                              const std::string& oldPassword) {
    return shell::OneObjectBody({{"BTYPE", "300"},
                                 {"ATYPE", "340"},
                                 {"AID", uid},
                                 {"NPWD", newPassword},
                                 {"OPWD", oldPassword},
                                 {"XGFS", "0"}});
}

std::optional<std::string> UpdateNickBody(const std::string& nick) {
    return shell::OneObjectBody({{"NICK", nick}});
}

std::optional<std::string> UploadCustomImageBody(const std::string& base64) {
    return shell::OneObjectBody({{"image_info", base64}, {"custom", "1"}});
}

std::optional<std::string> UploadSystemImageBody(const std::string& photoID) {
    return shell::OneObjectBody({{"image_info", ""}, {"custom", "0"}, {"image_id", photoID}});
}

std::optional<std::string> UnbindAccountBody(const std::string& accountID, int accountType) {
    return shell::OneObjectBody({{"BD_REALYYB", ""},
                                 {"BD_LOGINYYB", ""},
                                 {"BD_BTYPE", "300"},
                                 {"BD_PSWD", ""},
                                 {"BD_AID", accountID},
                                 {"OPT", "0"},
                                 {"BD_ATYPE", std::to_string(accountType)},
                                 {"BD_QSID", "NORMAL"}});
}

std::string PhotoText(const platform::Value& answer) {
    return ReadOneAccountAnswer(answer).first.value;
}

}  // namespace account
