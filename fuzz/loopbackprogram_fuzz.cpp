// The loopback server program's named services over requests of any
// content: its INET server assembled as the program assembles it (the app
// shell's services, the social bindings, the one-key registration, the
// message centre, the feedback service, the chat and its conversation, the
// control service and the market with its self-selected lists, price
// alerts, stock and column subscriptions, favourites and news) runs in this
// process, and each input is sent on a connection of its own, which is then
// half-closed and read to its end. The first byte picks what the rest is:
//   0  requests "<service> <body length, 16 bits> <body>" on a connection
//      without a login; the service byte picks one of the program's names;
//   1  the same on a connection that first logs in as the demo user (a
//      user's check-user login, as the client sends it), so that the
//      services that keep a user's data read the bytes past their login
//      check;
//   2  a file the services keep in the data folder (the day's notice, the
//      demo user's alerts, stock subscriptions, column subscriptions, a
//      self-selected list and its device) holding the bytes after the
//      second byte, then the client's requests that read and rewrite it on
//      a logged-in connection;
//   3  the market clock setting (--market-clock) read at the wall time of
//      the next eight bytes.
// A server that crashes, leaks, reads outside a request or forgets a
// connection fails the run; so does a request that makes the server write
// beside its data folder. The control service gets every body but those
// that set faults (which would slow or end every later connection): the
// faults are the command line's.
//
// The servers are made again every 2,000 inputs, over a data folder
// emptied but for its keys and accounts, so that what the services keep
// (lists, files, messages) stays bounded over long runs.
#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assembly.h"
#include "loopback/exchange_time.h"
#include "loopback/framing.h"
#include "loopback/inet.h"
#include "loopback_servers.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using loopbackfuzz::Bytes;
using loopbackfuzz::InFolder;

// Inputs between two makings of the servers.
constexpr unsigned kInputsPerServer = 2000;

// The demo user's check-user login as the client writes it (account and
// password "loopback", the password protected).
constexpr char kLogin[] =
    "IX,SPEC=2834,STRUCT=ACL.checkuser\r\n1,InputZH|2,InputMM|\r\n"
    "loopback|9VTBLHuhV8T7TGjlySbFGw==|\r\n";

const char* const kServiceNames[] = {
    // The app shell's.
    "NOTICE:QueryNotice", "CMS:ClientPMContent", "CMS:SetReadFlag", "VersionAdm2:QueryUpgradeInfo",
    // The one-account user's bindings and one-key registration.
    "PUL.cget_zh_connect", "PUL.connect_account", "PUL.apply_sn", "PUL.try_bind",
    // The message centre and the feedback form.
    "CMS.1022", "CMS:ClientDelMsg", "CMS:SetAllRead", "CMS:QueryMsgCount", "CMS:GetColumns",
    "CMS:GetSubColumns", "CMS:Subscribe", "NOTICE.1201",
    // The chat and its conversation.
    "IMS.100", "IMS.5718", "IMS.5830", "IMS.5728", "IMS.5720", "IMS.5734", "IMS.5738", "IMS.5874",
    "IMS.5880", "IMS.5876", "IMS.5908",
    // The program's control service.
    "control",
    // The market's user services and news.
    "ZXG:QueryVer", "ZXG:DownSelfStock", "ZXG:UpSelfStock", "FastHQ.Subscribe",
    "CMS:GetStockSubscribes", "CMS:StockSubscribe", "PDataSvc.5100", "PDataSvc.5102",
    "PDataSvc.5106", "CMS:GetColumns2", "CMS:GetSubColumns2", "CMS:Subscribe2", "ZX:NewsList",
    "ZX:NewsArticle", "ZX:NoticeList", "ZXG.CLOUD_COLLECT_ADD", "ZXG.CLOUD_COLLECT_QUERY",
    "ZXG.CLOUD_COLLECT_ISEXIST", "ZXG.CLOUD_COLLECT_DELETE", "SHARE:shareinsert",
    // The INET server's own logins and the one-account user's services.
    "checkacc", "ACL.checkuser", "ACL.anonymlogin", "ACL.userinfo", "SSO:applysso",
    "PUL:get_user_image", "PUL.new_yzm", "PUL.register_account", "PUL.device_offline",
    "PUL.reset_password", "PUL.change_password", "PUL.update_individual", "PUL:upload_user_image",
    "SMS:SendYZM", "SMS:CheckYZM", "PUL:check_yzm"};
constexpr size_t kServiceCount = sizeof(kServiceNames) / sizeof(kServiceNames[0]);

// The control service's key in these runs: the control service's requests
// carry it, so that their bodies reach its parser.
constexpr char kControlKey[] = "fuzz-control-key";

lbprogram::Options ProgramOptions(const std::string& folder) {
    lbprogram::Options options;
    options.data_folder = folder;
    options.market = true;
    return options;
}

// The servers as the program makes them (without the HTTP server's
// listener: no input goes there), over one data folder.
struct Program {
    explicit Program(const std::string& folder) : assembly(ProgramOptions(folder)) {
        inet.SetOperatorKey(kControlKey);
        if (!inet.Start()) __builtin_trap();
    }
    ~Program() { inet.Stop(); }

    lbprogram::Assembly assembly;
    loopback::InetServer& inet = assembly.inet;
};

// The scratch folder's "program" folder holds the data folder and nothing
// else: whatever appears beside the data folder was written outside it.
std::string Parent() { return loopbackfuzz::ScratchSubfolder("program"); }
std::string DataFolder() { return Parent() + "/data"; }

void CheckNothingBeside() {
    DIR* dir = opendir(Parent().c_str());
    if (dir == nullptr) __builtin_trap();
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != "data") __builtin_trap();
    }
    closedir(dir);
}

Bytes Request(uint32_t number, const std::string& name, const Bytes& body) {
    loopback::Request r;
    r.flags = 11;
    r.request = number;
    r.function = loopback::kFnService;
    r.option.assign(name.c_str(), name.c_str() + name.size() + 1);
    r.body = body;
    return loopback::EncodeRequest(loopback::Family::k11, r);
}

Bytes Request(uint32_t number, const std::string& name, const std::string& body) {
    return Request(number, name, Bytes(body.begin(), body.end()));
}

void Append(Bytes& stream, const Bytes& packet) {
    stream.insert(stream.end(), packet.begin(), packet.end());
}

// The first answer on a connection that sent the login alone must be the
// login's, with return number 0: otherwise no input would get past the
// services' login checks.
void CheckLogin(loopback::InetServer& inet) {
    loopbackfuzz::Connected c = loopbackfuzz::Connect(inet.server());
    if (c.fd < 0) __builtin_trap();
    const Bytes login = Request(1, "ACL.checkuser", std::string(kLogin));
    if (send(c.fd, login.data(), login.size(), MSG_NOSIGNAL) != ssize_t(login.size()))
        __builtin_trap();
    // The answer's header (14 bytes: the option and body lengths at 5 and
    // 6) and its option and body.
    auto read = [&c](size_t n) {
        std::string out(n, '\0');
        size_t got = 0;
        while (got < n) {
            const ssize_t r = recv(c.fd, out.data() + got, n - got, 0);
            if (r <= 0) __builtin_trap();
            got += size_t(r);
        }
        return out;
    };
    const std::string head = read(14);
    const size_t option = uint8_t(head[5]);
    const size_t body = loopbackfuzz::Get16(reinterpret_cast<const uint8_t*>(head.data()) + 6);
    const std::string text = read(option + body).substr(option);
    const size_t line = text.find("\r\n");
    if (line == std::string::npos || std::atoi(text.c_str() + line + 2) != 0) __builtin_trap();
    close(c.fd);
}

Program& Running() {
    return loopbackfuzz::Remade<Program>(DataFolder(), kInputsPerServer, [] {
        mkdir(DataFolder().c_str(), 0700);
        auto* program = new Program(DataFolder());
        CheckLogin(program->inet);
        return program;
    });
}

// "<service> <body length, 16 bits> <body>" pieces as requests, after the
// login when asked.
Bytes Requests(const uint8_t* data, size_t size, bool logged_in) {
    Bytes stream;
    uint32_t number = 1;
    if (logged_in) Append(stream, Request(number++, "ACL.checkuser", std::string(kLogin)));
    while (size >= 3 && number < 40) {
        const char* name = kServiceNames[data[0] % kServiceCount];
        const size_t length = std::min<size_t>(loopbackfuzz::Get16(data + 1), size - 3);
        const Bytes body(data + 3, data + 3 + length);
        data += 3 + length;
        size -= 3 + length;
        // Faults are the command line's; they would slow or end the
        // connections of the inputs that follow.
        if (std::strcmp(name, "control") == 0) {
            if (std::string(body.begin(), body.end()).find("fault=") != std::string::npos) continue;
            const std::string keyed =
                std::string("key=") + kControlKey + "&" + std::string(body.begin(), body.end());
            Append(stream, Request(number++, name, keyed));
            continue;
        }
        Append(stream, Request(number++, name, body));
    }
    return stream;
}

// A file the services keep and the client's requests that read it (and
// write it again).
struct KeptFile {
    const char* path;  // under the data folder
    std::vector<std::pair<std::string, std::string>> requests;
};

const std::vector<KeptFile>& KeptFiles() {
    // The self-selected list's requests end with the NUL the client's
    // dataset writer leaves in the body.
    static const std::string query_version(
        "IX,SPEC=2834,STRUCT=ZXG:QueryVer\r\n1,ZAVID|\r\nZloopback|\r\n\0", 57);
    static const std::string download(
        "IX,SPEC=2834,STRUCT=ZXG:DownSelfStock\r\n1,ZAVID|2,GroupName|\r\nZloopback|zxg|\r\n\0",
        78);
    static const std::vector<KeptFile> files = {
        {"notice.txt",
         {{"NOTICE:QueryNotice",
           "[{\"@POS\":\"0\",\"@COUNT\":\"10\",\"source\":\"\",\"title\":\"\",\"content\":\"\","
           "\"stime\":\"\",\"etime\":\"\",\"stat\":\"\"}]"}}},
        {"alerts/Zloopback.txt",
         {{"PDataSvc.5102", "IX,SPEC=2834,STRUCT=5102\r\n1000|\r\n|\r\n"},
          {"PDataSvc.5100",
           "IX,SPEC=2834,STRUCT=5100\r\n1000|1001|1002|1003|1004|1005|1006|\r\n"
           "|600001|1|17.76|0|0|0|\r\n"},
          {"PDataSvc.5106", "IX,SPEC=2834,STRUCT=5106\r\n1010|\r\nZloopback-1|\r\n"}}},
        {"reminders/Zloopback.txt",
         {{"CMS:GetStockSubscribes", "[{\"r_account\":\"\",\"flag\":\"-1\"}]"},
          {"CMS:StockSubscribe",
           "[{\"r_account\":\"\",\"stock_code\":\"600001\",\"set_code\":\"1\","
           "\"stock_name\":\"\",\"sub_flag\":\"1\",\"unsub_flag\":\"0\"}]"}}},
        {"columns/Zloopback.txt",
         {{"CMS:GetSubColumns2", "[{\"r_account\":\"\",\"col_from\":\"101\"}]"},
          {"CMS:Subscribe2",
           "[{\"r_account\":\"\",\"col_id\":\"1001\",\"col_from\":\"101\",\"subscribe\":"
           "\"1\",\"comment\":\"\",\"seq\":\"1\"}]"}}},
        {"selfstock/Zloopback/zxg.blk",
         {{"ZXG:QueryVer", query_version}, {"ZXG:DownSelfStock", download}}},
        {"selfstock/Zloopback/zxg.dev", {{"ZXG:DownSelfStock", download}}},
    };
    return files;
}

void KeptFileInput(Program& program, uint8_t which, const uint8_t* data, size_t size) {
    const KeptFile& file = KeptFiles()[which % KeptFiles().size()];
    const fs::path path = fs::path(DataFolder()) / file.path;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    fuzzscratch::WriteFile(path.string(), data, size);
    Bytes stream;
    uint32_t number = 1;
    Append(stream, Request(number++, "ACL.checkuser", std::string(kLogin)));
    for (const auto& [name, body] : file.requests) Append(stream, Request(number++, name, body));
    loopbackfuzz::Exchange(program.inet.server(), stream);
}

// The market clock setting at a wall time between 1990 and 2099: an offset
// of the relative form is at most ten years; a time of day or a date and
// time lands on the exchange's calendar in those years.
void MarketClock(const uint8_t* data, size_t size) {
    if (size < 8) return;
    uint64_t bits = 0;
    std::memcpy(&bits, data, 8);
    constexpr int64_t kFrom = 631152000000LL;  // 1990-01-01 UTC
    constexpr int64_t kTo = 4102444800000LL;   // 2100-01-01 UTC
    const int64_t now = kFrom + int64_t(bits % uint64_t(kTo - kFrom - 86400000LL * 30));
    const std::string setting(reinterpret_cast<const char*>(data + 8), size - 8);
    const std::optional<int64_t> offset = loopback::MarketClockOffsetFor(setting, now);
    if (!offset) return;
    const bool relative = setting[0] == '+' || setting[0] == '-';
    if (relative && (*offset > 3650LL * 86400000 || *offset < -3650LL * 86400000)) __builtin_trap();
    const loopback::ExchangeTime at = loopback::ExchangeTimeAt(now + *offset);
    if (!relative && setting != "real" && (at.date < 19900101 || at.date > 20991231))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Program& program = Running();
    const uint8_t* rest = data + 1;
    const size_t count = size - 1;
    switch (data[0] % 4) {
        case 0:
        case 1:
            loopbackfuzz::Exchange(program.inet.server(), Requests(rest, count, data[0] % 4 == 1));
            break;
        case 2:
            KeptFileInput(program, rest[0], rest + 1, count - 1);
            break;
        default:
            MarketClock(rest, count);
            break;
    }
    CheckNothingBeside();
    return 0;
}
