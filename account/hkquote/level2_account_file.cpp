#include "level2_account_file.h"

#include "plist/property_list.h"

namespace account {

Level2StoredAccount ReadLevel2Account(const std::string& path) {
    Level2StoredAccount account;
    std::optional<platform::Value> stored = platform::ReadPropertyListFile(path);
    if (!stored || !stored->IsDictionary()) return account;
    if (const platform::Value* token = stored->Dict().Find("token"))
        account.token = token->StringValue();
    if (const platform::Value* input = stored->Dict().Find("inputzh"))
        account.inputZH = input->StringValue();
    return account;
}

}  // namespace account
