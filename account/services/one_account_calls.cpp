#include "one_account_calls.h"

#include <cstdlib>
#include <vector>

#include "ix_common.h"
#include "json/value_json.h"
#include "social_text.h"

namespace account {

int32_t LoginStateSessionType(int32_t configured, int64_t loginType) {
    return configured == kServerSession && loginType != 2 ? kGuestSession : configured;
}

int32_t TokenSessionType(int32_t configured, const std::string& token) {
    return configured == kServerSession && token.empty() ? kGuestSession : configured;
}

std::optional<std::string> NewCodeBody(const std::string& phone, const std::string& purpose) {
    return shell::OneObjectBody({{"PHONE", phone}, {"FUNCID", purpose}});
}

std::optional<std::string> RegisterBody(const std::string& phone, const std::string& password,
                                        const std::string& code, const std::string& machineID,
                                        bool autoLogin) {
    return shell::OneObjectBody({{"BTYPE", "300"},
                                 {"ATYPE", "340"},
                                 {"AID", phone},
                                 {"APASD", password},
                                 {"YZM", code},
                                 {"MACHINEID", machineID},
                                 {"AUTOLOGIN", autoLogin ? "1" : "0"}});
}

std::optional<std::string> ApplySsoBody(const std::string& accountID) {
    return shell::OneObjectBody({{"ZAVID", accountID},
                                 {"YYB", "9000"},
                                 {"ZHLB", "340"},
                                 {"SSOMode", "2"},
                                 {"SysSource", ""},
                                 {"TimeOut", ""},
                                 {"Reserve", ""}});
}

std::optional<std::string> BoundAccountsBody(const std::string& accountType,
                                             const std::string& accountID) {
    return shell::OneObjectBody({{"BTYPE", "300"},
                                 {"ATYPE", accountType},
                                 {"AID", accountID},
                                 {"REALYYB", "9000"},
                                 {"LOGINYYB", "9000"}});
}

std::optional<std::string> ConnectAccountBody(const std::string& accountID, int opt,
                                              int accountType, const std::string& nickname) {
    return shell::OneObjectBody({{"BD_REALYYB", ""},
                                 {"BD_LOGINYYB", ""},
                                 {"BD_BTYPE", "300"},
                                 {"BD_PSWD", ""},
                                 {"BD_AID", accountID},
                                 {"OPT", std::to_string(opt)},
                                 {"BD_ATYPE", std::to_string(accountType)},
                                 {"BD_QSID", "NORMAL"},
                                 {"BD_SID", nickname}});
}

std::optional<std::string> ApplySnBody() { return shell::OneObjectBody({}); }

std::optional<std::string> TryBindBody(const std::string& serial, const std::string& machineID,
                                       int busiType) {
    return shell::OneObjectBody(
        {{"PHONEID", serial}, {"MACHINEID", machineID}, {"BUSITYPE", std::to_string(busiType)}});
}

std::optional<std::string> DeviceOfflineBody(const std::string& deviceToken) {
    return shell::OneObjectBody({{"DEVICE_TOKEN", deviceToken}});
}

std::optional<std::string> QueryMsgCountBody() {
    return shell::OneObjectBody({{"r_account", ""}, {"category", "0"}});
}

std::optional<std::string> LoginRequest(const LoginInput& input) {
    struct Field {
        const char* key;
        std::string value;
    };
    const bool password = input.kind == LoginKind::kPassword;
    const bool typed = password || input.kind == LoginKind::kSmsCode;
    const int32_t session = input.configuredSessionType;
    std::vector<Field> fields = {{"LoginType", std::to_string(int(input.kind))},
                                 {"Token", input.credential}};
    if (password) fields.push_back({"EncryptType", "1"});
    if (typed) {
        fields.push_back({"InputZH", input.account});
        fields.push_back({"InputZHLB", "340"});
        fields.push_back({"InPutYYB", ""});
        fields.push_back({"SSOMode", "2"});
    }
    fields.push_back({"MobileMachineInfo", input.machineInfo});
    fields.push_back({"OID", input.oid});
    fields.push_back({"PTYPE", input.pushToken.empty() ? "-1" : "2"});
    fields.push_back({"PTOKEN", input.pushToken});
    fields.push_back({"CHANNEL", session == 6 ? "2" : session == 0 ? "1" : "0"});

    IXCommon ix;
    if (!ix.WriteInit("ACL.checkuser", 2048)) return std::nullopt;
    for (const Field& f : fields)
        if (!ix.SetItemValue(f.key, f.value, false)) return std::nullopt;
    if (!ix.AddEOL() || !ix.SetEOR()) return std::nullopt;
    std::optional<std::string> text = ix.GetIXStr(IXTextEncoding::kUtf8);
    if (!text) return std::nullopt;
    text->resize(std::min(text->size(), text->find('\0')));
    if (text->empty()) return std::nullopt;
    return text;
}

int64_t ErrCode(const platform::Value& answer) {
    const platform::Value& code = answer["ERR_CODE"];
    return code.IsString() ? std::strtoll(code.String().c_str(), nullptr, 10) : code.IntegerValue();
}

std::string ErrInfo(const platform::Value& answer) { return answer["ERR_INFO"].StringValue(); }

std::optional<platform::Array> ReadAnswerTable(const platform::Value& answer) {
    return shell::AnswerTable(answer);
}

bool EmptyKeyData(const platform::Value& answer) {
    const platform::Value& data = answer["KEY_DATA"];
    return !data.IsString() || data.String().empty();
}

size_t RowSize(const platform::Array& table, size_t row) {
    if (row >= table.size() || !table[row].IsArray()) return 0;
    return table[row].Count();
}

std::string Cell(const platform::Array& table, size_t row, size_t column) {
    if (column >= RowSize(table, row)) return std::string();
    const platform::Value& v = table[row][column];
    if (v.IsString()) return v.String();
    if (v.IsNumber()) return std::to_string(v.IntegerValue());
    return std::string();
}

int64_t CellInt(const platform::Array& table, size_t row, size_t column) {
    return std::strtoll(Cell(table, row, column).c_str(), nullptr, 10);
}

OneAccountAnswer ReadOneAccountAnswer(const platform::Value& answer) {
    OneAccountAnswer read;
    read.errCode = ErrCode(answer);
    read.errInfo = ErrInfo(answer);
    read.hasData = !EmptyKeyData(answer);
    const std::optional<platform::Array> table = ReadAnswerTable(answer);
    if (!table) return read;
    const platform::Array& t = *table;
    read.readable = true;
    read.rows = t.size();
    read.status.cells = RowSize(t, 0);
    read.status.code = Cell(t, 0, 0);
    read.status.codeValue = CellInt(t, 0, 0);
    read.status.message = Cell(t, 0, 1);
    read.status.token = Cell(t, 0, 3);
    read.status.account = Cell(t, 0, 6);
    read.first.cells = RowSize(t, 3);
    read.first.value = Cell(t, 3, 0);
    read.first.valueNumber = CellInt(t, 3, 0);
    read.first.phone = Cell(t, 3, 1);
    read.first.newAccount = Cell(t, 3, 6);
    for (size_t row = 3; row < t.size() && RowSize(t, row) >= 9; ++row)
        read.bound.push_back(
            {CellInt(t, row, 1), Cell(t, row, 2), Cell(t, row, 3), Cell(t, row, 4)});
    return read;
}

}  // namespace account
