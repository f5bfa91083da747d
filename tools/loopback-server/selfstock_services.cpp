// The self-selected list services: each account's lists are files
// "<group>.blk" (the list as the client keeps it) and "<group>.dev" (the
// device that stored it) in the folder "<folder>/<account>". The version of
// a list is the MD5 digest of its text in 32 lower-case hex digits, the
// client's own version of the same text. The lists served are those of the
// account logged in on the connection, kept under its one-account id: the
// request's "ZAVID" must name that account (return -7 for another, -6
// without a login). Group names come from the client and name files: only
// [A-Za-z0-9_.-] is taken.
//
// Lists travel inline in the answer; a list longer than 1,023 bytes goes
// zlib-compressed and base64-encoded ("IFZip" 1), as the client sends its
// own when the server allows it (every answer of the version query does).
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "caller_account.h"
#include "loopback/hex_text.h"
#include "loopback/market_service.h"
#include "market_registrations.h"

namespace loopback {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxList = 65535;
constexpr size_t kPlainMax = 1023;

const char kBadName[] = "自选股账号或分组名无效";
const char kNoList[] = "自选股不存在";
const char kTooLong[] = "自选股数据过长";
const char kUnpackFailed[] = "自选股解压失败";
const char kStoreFailed[] = "自选股保存失败";

std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    return HexText(digest, n);
}

std::string Base64(const std::string& data) {
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(data.data()),
                                  static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
}

std::optional<std::string> Unbase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3 + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    size_t size = static_cast<size_t>(n);
    // The block decoder counts the padding as bytes.
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
    out.resize(size);
    return out;
}

std::optional<std::string> Pack(const std::string& list) {
    uLongf n = compressBound(static_cast<uLong>(list.size()));
    std::string out(n, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &n,
                 reinterpret_cast<const Bytef*>(list.data()),
                 static_cast<uLong>(list.size())) != Z_OK)
        return std::nullopt;
    out.resize(n);
    return Base64(out);
}

// The list of an upload's text; nothing when it does not unpack, or (with
// *too_long set) when it unpacks to more than the longest list.
std::optional<std::string> Unpack(const std::string& text, bool* too_long) {
    *too_long = false;
    const auto packed = Unbase64(text);
    if (!packed) return std::nullopt;
    std::string out(kMaxList + 1, '\0');
    uLongf n = static_cast<uLongf>(out.size());
    const int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &n,
                                  reinterpret_cast<const Bytef*>(packed->data()),
                                  static_cast<uLong>(packed->size()));
    if (result == Z_BUF_ERROR && n == out.size()) *too_long = true;
    if (result != Z_OK) return std::nullopt;
    out.resize(n);
    return out;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Written beside the file, then moved over it: a reader sees the old or the
// new list, never a part.
bool WriteFile(const fs::path& path, const std::string& data) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(data.data(), static_cast<std::streamsize>(data.size()))) return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

ServiceResult IxResult(const std::string& name, int return_no, const std::string& message,
                       const std::vector<std::string>& fields,
                       const std::vector<std::vector<std::string>>& rows) {
    ServiceResult r;
    r.fragments.push_back(Fragment{{}, ServiceAnswer(name, return_no, message, fields, rows)});
    return r;
}

class SelfStockLists {
public:
    explicit SelfStockLists(std::string folder) : folder_(std::move(folder)) {}

    ServiceResult QueryVer(const ServiceCall& call) {
        std::string account;
        if (std::optional<ServiceResult> refused = Account(call, nullptr, &account))
            return *refused;
        std::vector<std::vector<std::string>> rows;
        std::error_code error;
        std::vector<std::string> groups;
        for (const auto& entry : fs::directory_iterator(fs::path(folder_) / account, error)) {
            const fs::path p = entry.path();
            if (p.extension() == ".blk" && SafeName(p.stem().string()))
                groups.push_back(p.stem().string());
        }
        std::sort(groups.begin(), groups.end());
        for (const std::string& g : groups) {
            const auto list = ReadFile(fs::path(folder_) / account / (g + ".blk"));
            if (list) rows.push_back({g, Md5Hex(*list), "1"});
        }
        return IxResult(call.name, 0, "", {"GroupName", "Version", "IFZip"}, rows);
    }

    ServiceResult Down(const ServiceCall& call) {
        ixtext::Request req;
        std::string account, group;
        if (std::optional<ServiceResult> refused = Account(call, &req, &account)) return *refused;
        if (!Group(req, &group)) return IxResult(call.name, -1, kBadName, {}, {});
        const fs::path base = fs::path(folder_) / account;
        const auto list = ReadFile(base / (group + ".blk"));
        if (!list) return IxResult(call.name, -2, kNoList, {}, {});
        const std::string device = ReadFile(base / (group + ".dev")).value_or("");
        std::string text = *list;
        bool zip = false;
        if (text.size() > kPlainMax) {
            const auto packed = Pack(text);
            if (!packed) return IxResult(call.name, -4, kStoreFailed, {}, {});
            text = *packed;
            zip = true;
        }
        return IxResult(call.name, 0, "",
                        {"Version", "SelfStock", "DeviceName", "GroupName", "IFZip"},
                        {{Md5Hex(*list), text, device, group, zip ? "1" : "0"}});
    }

    ServiceResult Up(const ServiceCall& call) {
        ixtext::Request req;
        std::string account, group;
        if (std::optional<ServiceResult> refused = Account(call, &req, &account)) return *refused;
        if (!Group(req, &group)) return IxResult(call.name, -1, kBadName, {}, {});
        std::string list = req.ByKey(0, "SelfStock").value_or("");
        if (std::atoi(req.ByKey(0, "IFZip").value_or("0").c_str()) == 1) {
            bool too_long = false;
            const auto unpacked = Unpack(list, &too_long);
            if (too_long) return IxResult(call.name, -5, kTooLong, {}, {});
            if (!unpacked) return IxResult(call.name, -3, kUnpackFailed, {}, {});
            list = *unpacked;
        }
        if (list.size() > kMaxList) return IxResult(call.name, -5, kTooLong, {}, {});
        const fs::path base = fs::path(folder_) / account;
        std::error_code error;
        fs::create_directories(base, error);
        if (!WriteFile(base / (group + ".blk"), list) ||
            !WriteFile(base / (group + ".dev"), req.ByKey(0, "DeviceName").value_or("")))
            return IxResult(call.name, -4, kStoreFailed, {}, {});
        return IxResult(call.name, 0, "", {"Version", "GroupName"}, {{Md5Hex(list), group}});
    }

private:
    // Reads the request (into `req` when given) and the account whose lists
    // it serves: the connection's login, which the request's "ZAVID" must
    // name. The refusal's answer when it cannot be served.
    std::optional<ServiceResult> Account(const ServiceCall& call, ixtext::Request* req,
                                         std::string* account) {
        auto read = ReadServiceRequest(call.body);
        if (!read) return IxResult(call.name, -1, kBadName, {}, {});
        const Caller caller = CallerNamed(call, read->ByKey(0, "ZAVID").value_or(""));
        if (caller == Caller::kNotLoggedIn)
            return IxResult(call.name, -6, kNotLoggedInText, {}, {});
        if (caller == Caller::kOther) return IxResult(call.name, -7, kOtherAccountText, {}, {});
        *account = OneAccountId(call.user);
        if (req != nullptr) *req = std::move(*read);
        if (!SafeName(*account)) return IxResult(call.name, -1, kBadName, {}, {});
        return std::nullopt;
    }
    static bool Group(const ixtext::Request& req, std::string* group) {
        *group = req.ByKey(0, "GroupName").value_or("");
        return SafeName(*group);
    }

    std::string folder_;
};

}  // namespace

bool SafeName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    bool dots_only = true;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!ok) return false;
        if (c != '.') dots_only = false;
    }
    return !dots_only;
}

bool ReplaceSelfStockList(const std::string& data_folder, const std::string& account,
                          const std::string& group, const std::string& list,
                          const std::string& device) {
    const std::string key = OneAccountId(account);
    if (!SafeName(account) || !SafeName(key) || !SafeName(group) || list.size() > kMaxList)
        return false;
    const fs::path base = fs::path(data_folder) / "selfstock" / key;
    std::error_code error;
    fs::create_directories(base, error);
    return !error && WriteFile(base / (group + ".blk"), list) &&
           WriteFile(base / (group + ".dev"), device);
}

std::optional<std::string> ReadDataFile(const std::string& path) { return ReadFile(path); }

bool WriteDataFile(const std::string& path, const std::string& data) {
    return WriteFile(path, data);
}

void AddSelfStockServices(InetServer& server, const std::string& folder) {
    auto lists = std::make_shared<SelfStockLists>(folder);
    const AccessRule own_lists = UserAccess(
        "the handler: the login's own lists; a ZAVID naming another account is refused (-7)");
    const NoLoginAnswer no_login = [](const ServiceCall& c) {
        return IxResult(c.name, -6, kNotLoggedInText, {}, {});
    };
    server.AddService(
        "ZXG:QueryVer", own_lists, [lists](const ServiceCall& c) { return lists->QueryVer(c); },
        no_login);
    server.AddService(
        "ZXG:DownSelfStock", own_lists, [lists](const ServiceCall& c) { return lists->Down(c); },
        no_login);
    server.AddService(
        "ZXG:UpSelfStock", own_lists, [lists](const ServiceCall& c) { return lists->Up(c); },
        no_login);
}

}  // namespace loopback
