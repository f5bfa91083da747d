// roved-cli's steps: the INET session (connect, touch, key exchange, account
// check), its calls (named service, redirect, version, push, the file
// service's steps from cli_file_steps.h), then the 5X connection (connect,
// touch, shake, trade call) and the closes.
#include "cli_steps.h"

#include "cli_file_steps.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "codepage.h"
#include "markup_text.h"
#include "rovedcore.h"
#include "sockcodes.h"
#include "tainettexts.h"
#include "rovedprops.h"
#include "ta5xhprops.h"
#include "taappprops.h"
#include "tainetprops.h"
#include "tajobopenex.h"

using namespace zav::roved::names;

namespace rovedcli {

namespace {

constexpr DWORD kInetCluster = 7;
constexpr DWORD kHttpCluster = 8;
// The program's echo redirect and echo trade function.
constexpr DWORD kEchoRedirect = 1;
constexpr DWORD kRedirectTarget = 3;
constexpr DWORD kEchoTrade = 1;
// The protection level of the session: key exchange with the server's
// signed key.
constexpr unsigned kEncryptLevel = 2;
// The engine reports a refused connect with the system's error number.
constexpr DWORD kConnectionRefused = ECONNREFUSED;

// Printable form of an answer body: control bytes shown as dots, cut long.
std::string Shown(const std::string& body) {
    std::string out;
    for (char c : body.substr(0, 80)) out += (c >= 32 && c < 127) ? c : '.';
    if (body.size() > 80) out += "...";
    return out;
}

// The engine's texts are GBK (code page 936); the terminal wants UTF-8.
std::string FromGbk(const std::string& text) {
    if (text.empty()) return text;
    std::string out(text.size() * 3 + 1, '\0');
    const int n = CodePageToUtf8(text.data(), (int)text.size(), 936, out.data(), (int)out.size());
    out.resize(n > 0 ? (size_t)n : 0);
    return out;
}

// The engine's error type of a failure the system reported: the code is the
// system's error number or one of the socket layer's own codes.
constexpr DWORD kSystemError = 1;

// What a system error means to a user; empty when the system's own text is
// all there is to say.
std::string SystemExplanation(const Options& options, DWORD code) {
    switch (code) {
        case SOCKERR_HOST_UNRESOLVED:
            return "the server's name \"" + options.host + "\" could not be looked up";
        case ECONNREFUSED:
            return "the server refused the connection";
        case ECONNRESET:
            return "the server reset the connection";
        case EPIPE:
        case SOCKERR_PEER_CLOSED:
        case SOCKERR_CLOSED:
            return "the server closed the connection";
        case ETIMEDOUT:
            return "the connection timed out";
        case EHOSTUNREACH:
        case ENETUNREACH:
            return "the server cannot be reached from this machine";
        default:
            break;
    }
    if (code > 0 && code < SOCKERR_QUEUE_CLOSED) return std::strerror((int)code);
    return {};
}

// The root certificate the engine checks the server's key against: a file
// "<oem>.pfx" of the certificate folder, the name before its first dot
// compared without case, as the engine reads the folder. Empty when none.
std::filesystem::path RootCertificate(const Options& options) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(options.cert_folder, error)) {
        const std::string name = entry.path().filename().string();
        const size_t dot = name.find('.');
        if (dot == std::string::npos || name.size() < 4 ||
            strcasecmp(name.c_str() + name.size() - 4, ".pfx") != 0)
            continue;
        if (dot == options.oem.size() && strncasecmp(name.c_str(), options.oem.c_str(), dot) == 0)
            return entry.path();
    }
    return {};
}

// Why the server's key was not trusted: the certificate is missing, cannot
// be a certificate, or did not verify the key.
std::string BadServerExplanation(const Options& options) {
    const std::filesystem::path cert = RootCertificate(options);
    if (cert.empty())
        return "no root certificate " + options.oem + ".pfx in " + options.cert_folder +
               " to check the server's key against";
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(cert, error);
    // The engine takes a root certificate of 1 to 1024 bytes.
    if (error || size == 0 || size > 1024)
        return "the root certificate " + cert.string() + " cannot be read or is no certificate";
    return "the server's key did not verify against the root certificate " + cert.string() +
           ": the certificate is damaged or belongs to another server, or this is not the "
           "server expected";
}

}  // namespace

std::string Failure(const Options& options, const JobOutcome& outcome) {
    if (!outcome.completed)
        return "no answer within " + std::to_string(options.wait_ms) +
               " ms (is the server silent?)";
    std::string text = "error type " + std::to_string(outcome.type) + ", code " +
                       std::to_string((int)outcome.code);
    if (!outcome.text.empty()) text += ": " + FromGbk(outcome.text);
    // The engine's texts name the failure's kind only; the plain reason goes
    // beside them.
    std::string why;
    if (outcome.type == kSystemError)
        why = SystemExplanation(options, outcome.code);
    else if (outcome.code == TAJOB_ERR_BAD_SERVER)
        why = BadServerExplanation(options);
    if (!why.empty()) text += " (" + why + ")";
    return text;
}

bool Succeeded(const JobOutcome& outcome) { return outcome.completed && outcome.type == 0; }

namespace {

// Runs a job of the class on the client with no properties of its own.
JobOutcome RunPlain(StepContext& c, zav::roved::IClient* client, const char* job_class,
                    bool with_body = false) {
    return c.engine.Run(c.engine.NewJob(client, job_class), c.options.wait_ms, with_body);
}

// The connect of either client, with a clear word for a refused server.
bool Connect(StepContext& c, zav::roved::IClient* client, uint16_t port, std::string* detail) {
    const JobOutcome outcome = RunPlain(c, client, kJobOpen);
    const std::string where = c.options.host + ":" + std::to_string(port);
    if (Succeeded(outcome)) {
        *detail = "connected to " + where;
        return true;
    }
    *detail = (outcome.completed && outcome.code == kConnectionRefused)
                  ? "connection refused by " + where + " (is the server running?)"
                  : "no connection to " + where + ": " + Failure(c.options, outcome);
    return false;
}

bool InetConnect(StepContext& c, std::string* detail) {
    return Connect(c, c.inet, c.options.inet_port, detail);
}

bool InetTouch(StepContext& c, std::string* detail) {
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobInetTouch);
    if (job == nullptr) {
        *detail = "no touch job";
        return false;
    }
    DWORD server_now = 0;
    const JobOutcome outcome =
        c.engine.Run(job, c.options.wait_ms, false,
                     [&](zav::roved::IJob* j) { GetProperty(j, kServerNow, &server_now); });
    if (!Succeeded(outcome)) {
        *detail = Failure(c.options, outcome);
        return false;
    }
    // The server's clock as it answered, in UTC.
    const time_t when = static_cast<time_t>(server_now);
    struct tm utc {};
    char stamp[32] = "?";
    if (gmtime_r(&when, &utc) != nullptr) strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &utc);
    *detail = "server time " + std::string(stamp) + " UTC, its key verified against " +
              c.options.oem + ".pfx";
    return true;
}

// A step that is one job without properties; said: what its success shows.
bool OneJob(StepContext& c, zav::roved::IClient* client, const char* job_class,
            const std::string& said, std::string* detail) {
    const JobOutcome outcome = RunPlain(c, client, job_class);
    *detail = Succeeded(outcome) ? said : Failure(c.options, outcome);
    return Succeeded(outcome);
}

bool InetKeyExchange(StepContext& c, std::string* detail) {
    return OneJob(c, c.inet, kJobInetSSLShake,
                  "session key set, protection level " + std::to_string(kEncryptLevel), detail);
}

bool InetAccountCheck(StepContext& c, std::string* detail) {
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobCheckACC);
    CTAJob* core = job != nullptr ? CTAJob::FromIJob(job) : nullptr;
    CTAJob_CheckACC* check =
        core != nullptr ? dynamic_cast<CTAJob_CheckACC*>(core->ToOriginJob()) : nullptr;
    if (check == nullptr) {
        if (job != nullptr) job->Release();
        *detail = "no account check job";
        return false;
    }
    // Fields: business type, account type, account, session id, password,
    // branch fields; the loopback server checks the account and password.
    check->Setup("1", "2", c.options.account.c_str(), "cli", c.options.password.c_str(), "", "");
    const JobOutcome outcome = c.engine.Run(job, c.options.wait_ms, false);
    if (!Succeeded(outcome)) {
        *detail = "account " + c.options.account + " refused: " + Failure(c.options, outcome);
        return false;
    }
    *detail = "account " + c.options.account + " accepted";
    return true;
}

bool InetEcho(StepContext& c, std::string* detail) {
    static const char kText[] = "hello from roved-cli";
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobInetKwL);
    if (job == nullptr) {
        *detail = "no named-service job";
        return false;
    }
    SetProperty(job, kName, "echo");
    SetProperty(job, kBody, kText, (DWORD)strlen(kText));
    const JobOutcome outcome = c.engine.Run(job, c.options.wait_ms, true);
    if (!Succeeded(outcome)) {
        *detail = Failure(c.options, outcome);
        return false;
    }
    *detail = "service \"echo\" answered \"" + Shown(outcome.body) + "\"";
    return outcome.body == kText;
}

bool InetRedirect(StepContext& c, std::string* detail) {
    static const char kText[] = "roved-cli";
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobRedirect);
    if (job == nullptr) {
        *detail = "no redirect job";
        return false;
    }
    SetProperty(job, kReqNo, kEchoRedirect);
    SetProperty(job, kTarget, kRedirectTarget);
    SetProperty(job, kBody, kText, (DWORD)strlen(kText));
    const JobOutcome outcome = c.engine.Run(job, c.options.wait_ms, true);
    if (!Succeeded(outcome)) {
        *detail = Failure(c.options, outcome);
        return false;
    }
    const std::string expected =
        "echo:" + std::to_string(kRedirectTarget) + ":" + std::string(kText);
    *detail =
        "request " + std::to_string(kEchoRedirect) + " answered \"" + Shown(outcome.body) + "\"";
    return outcome.body == expected;
}

bool InetVersion(StepContext& c, std::string* detail) {
    const JobOutcome outcome = RunPlain(c, c.inet, kJobVersion, true);
    if (!Succeeded(outcome)) {
        *detail = Failure(c.options, outcome);
        return false;
    }
    // The answer is the version block: the build name first.
    *detail = "version block of " + std::to_string(outcome.body.size()) + " bytes, build \"" +
              Shown(std::string(outcome.body.c_str())) + "\"";
    return !outcome.body.empty();
}

bool InetPush(StepContext& c, std::string* detail) {
    static const char kText[] = "cmd=200&type=103&text=pushed to roved-cli";
    zav::roved::IJob* job = c.engine.NewJob(c.inet, kJobInetKwL);
    if (job == nullptr) {
        *detail = "no named-service job";
        return false;
    }
    // The server's "push" service sends the message to this connection.
    SetProperty(job, kName, "push");
    SetProperty(job, kBody, kText, (DWORD)strlen(kText));
    const JobOutcome outcome = c.engine.Run(job, c.options.wait_ms, false);
    if (!Succeeded(outcome)) {
        *detail = "push not requested: " + Failure(c.options, outcome);
        return false;
    }
    zav::roved::IJob* push = c.engine.TakeNotice(kJobPushingX7ByRoute, c.options.wait_ms);
    if (push == nullptr) {
        *detail = "no push within " + std::to_string(c.options.wait_ms) + " ms";
        return false;
    }
    DWORD type = 0;
    const char* message = nullptr;
    GetProperty(push, kPushType, &type);
    GetProperty(push, kPushMsg, &message);
    const std::string text = message != nullptr ? message : "";
    push->Release();
    *detail = "push type " + std::to_string(type) + " \"" + Shown(FromGbk(text)) + "\"";
    return type == 103 && text == "pushed to roved-cli";
}

bool HttpConnect(StepContext& c, std::string* detail) {
    return Connect(c, c.http, c.options.http_port, detail);
}

bool HttpTouch(StepContext& c, std::string* detail) {
    return OneJob(c, c.http, kJob5xhSSLTouch, "server's public key received", detail);
}

bool HttpShake(StepContext& c, std::string* detail) {
    return OneJob(c, c.http, kJob5xhSSLShake, "session key set", detail);
}

bool HttpTrade(StepContext& c, std::string* detail) {
    static const char kText[] = "client=roved-cli";
    zav::roved::IJob* job = c.engine.NewJob(c.http, kJob5xHttp);
    if (job == nullptr) {
        *detail = "no trade-call job";
        return false;
    }
    SetProperty(job, kFuncID, kEchoTrade);
    SetProperty(job, kBody, kText, (DWORD)strlen(kText));
    const JobOutcome outcome = c.engine.Run(job, c.options.wait_ms, true);
    if (!Succeeded(outcome)) {
        *detail = Failure(c.options, outcome);
        return false;
    }
    *detail =
        "function " + std::to_string(kEchoTrade) + " answered \"" + Shown(outcome.body) + "\"";
    return outcome.body.rfind("0|echo;", 0) == 0 && outcome.body.find(kText) != std::string::npos;
}

bool CloseAll(StepContext& c, std::string* detail) {
    // The INET close logs out first; the 5X close ends its connection.
    const JobOutcome inet = RunPlain(c, c.inet, kJobClose);
    const JobOutcome http = RunPlain(c, c.http, kJobCloseEx);
    if (!Succeeded(inet)) {
        *detail = "INET close: " + Failure(c.options, inet);
        return false;
    }
    if (!Succeeded(http)) {
        *detail = "5X close: " + Failure(c.options, http);
        return false;
    }
    *detail = "logged out and both connections closed";
    return true;
}

const Step kSteps[] = {
    {"connect", InetConnect},
    {"touch", InetTouch},
    {"key exchange", InetKeyExchange},
    {"account check", InetAccountCheck},
    {"named service", InetEcho},
    {"redirect", InetRedirect},
    {"version", InetVersion},
    {"push", InetPush},
    // The file service: a sample up, back down and compared, then deleted.
    {"file upload", FileUpload},
    {"file download", FileDownload},
    {"file delete", FileDelete},
    {"5X connect", HttpConnect},
    {"5X touch", HttpTouch},
    {"5X shake", HttpShake},
    {"trade call", HttpTrade},
    {"close", CloseAll},
};

}  // namespace

const Step* Steps(size_t* count) {
    *count = sizeof(kSteps) / sizeof(kSteps[0]);
    return kSteps;
}

std::string EngineConfig(const Options& options, const std::string& work_folder) {
    // The engine looks for root certificates under its work folder.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(options.cert_folder, error);
    std::string folder = std::filesystem::relative(absolute, work_folder, error).string();
    if (error || folder.empty()) folder = options.cert_folder;
    if (folder.back() != '/') folder += '/';
    const std::string host = MarkupEscaped(options.host);
    return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
           "<CertRoot><Root Path=\"" +
           MarkupEscaped(folder) +
           "\"/></CertRoot>"
           "<ClusterGroup>"
           "<Cluster ID=\"" +
           std::to_string(kInetCluster) +
           "\" Name=\"inet\" DefHost=\"1\">"
           "<Host ID=\"1\" Name=\"inet\" Addr=\"" +
           host + "\" Port=\"" + std::to_string(options.inet_port) +
           "\"/></Cluster>"
           "<Cluster ID=\"" +
           std::to_string(kHttpCluster) +
           "\" Name=\"trade\" DefHost=\"1\">"
           "<Host ID=\"1\" Name=\"trade\" Addr=\"" +
           host + "\" Port=\"" + std::to_string(options.http_port) +
           "\"/></Cluster>"
           "</ClusterGroup></TAEngine>\n";
}

bool MakeClients(StepContext& c, std::string* error) {
    c.inet = c.engine.NewClient("CT_INET", kInetCluster);
    c.http = c.engine.NewClient("CT_5XH", kHttpCluster);
    if (c.inet == nullptr || c.http == nullptr) {
        *error = "the engine made no INET or 5X client";
        return false;
    }
    // Who the client is: device, build, client type, version, protection
    // level 2 (the server's key must verify against the OEM's root
    // certificate), the OEM name. The login fields stay empty: the account
    // is checked by its own step.
    SetProperty(c.inet, kIdentityInfo, "roved-cli", "roved-cli", 10u, "1.0", 1u, 0u, kEncryptLevel,
                1, 0u, c.options.oem.c_str(), "", "");
    return true;
}

}  // namespace rovedcli
