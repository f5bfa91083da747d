#include "quote_checks.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "account_file.h"
#include "clock/clock.h"
#include "config_xml.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "ix_common.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "one_account_requests.h"
#include "plist/property_list.h"
#include "user_info.h"
#include "zav_json_data_recv.h"

namespace shell {

namespace {

constexpr char kNoticeTitle[] = "【通告】";

// An explicit integer text ("-" and digits only); nothing otherwise.
std::optional<int64_t> ExplicitInteger(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    size_t at = (*text)[0] == '-' ? 1 : 0;
    if (at == text->size() || text->size() > 18) return std::nullopt;
    for (size_t i = at; i < text->size(); ++i)
        if ((*text)[i] < '0' || (*text)[i] > '9') return std::nullopt;
    return std::strtoll(text->c_str(), nullptr, 10);
}

}  // namespace

QuoteChecks::QuoteChecks(ServiceContext context, ServiceUi ui)
    : m_context(std::move(context)), m_ui(std::move(ui)) {}

QuoteChecks::~QuoteChecks() = default;

SessionCallParamRef QuoteChecks::Record(void (QuoteChecks::*op)(const platform::Value&,
                                                                const platform::Value&),
                                        const char* name) {
    return std::make_shared<SessionCallParam>(shared_from_this(), platform::Operation2(op, name));
}

void QuoteChecks::SendCheckUser() {
    SessionMgrProtocol* bridge = m_context.bridge();
    std::optional<std::string> text = CheckUserRequest(m_context);
    if (bridge == nullptr || !text) return;
    const int64_t job = bridge->CallKwL("ACL.checkuser", *text, 0,
                                        Record(&QuoteChecks::OnRetCheckUser, "OnRetCheckUser"));
    platform::SystemLogf("ACL.checkuser sent: job %lld", static_cast<long long>(job));
}

void QuoteChecks::OnRetCheckUser(const platform::Value& answer, const platform::Value&) {
    // The answer's content is not examined: any answer leads to the version
    // check, at most once per interval of version answers.
    platform::SystemLogf("ACL.checkuser answered: code %lld",
                         static_cast<long long>(ErrCode(answer)));
    const int64_t now = clib::ClockMonotonicMillis();
    if (!m_lastFetchSucVersionTime || now - *m_lastFetchSucVersionTime >= kVersionIntervalMillis)
        FetchVersion();
}

void QuoteChecks::FetchVersion() {
    SessionMgrProtocol* bridge = m_context.bridge();
    if (bridge == nullptr) return;
    IXCommon ix;
    if (!ix.WriteInit("QueryUpgradeInfo", 2048)) return;
    const std::string version = m_context.versionText ? m_context.versionText() : "1.00";
    ix.SetItemValue("ClientVer", IXCommon::UpdateVersionFormat(version), false);
    ix.SetItemValue("DeviceName", m_context.buildName ? m_context.buildName() : "iPhone", false);
    ix.SetItemValue("ClientType", std::string("35"), false);
    ix.SetItemValue("GetFrame", std::string("1"), false);
    if (!ix.AddEOL() || !ix.SetEOR()) return;
    std::optional<std::string> text = ix.GetIXStr(IXTextEncoding::kUtf8);
    if (!text) return;
    text->resize(std::min(text->size(), text->find('\0')));
    bridge->CallKwL("VersionAdm2:QueryUpgradeInfo", *text, 0,
                    Record(&QuoteChecks::OnReciveCheckVersion2, "OnReciveCheckVersion2"));
}

void QuoteChecks::OnReciveCheckVersion2(const platform::Value& answer, const platform::Value&) {
    const ControllerCustomSetting* setting = m_context.setting();
    const int64_t guides = m_context.guideViewCount ? m_context.guideViewCount() : 0;
    if (setting != nullptr && setting->bQueryNotice && guides == 0) FetchGongGao();
    m_lastFetchSucVersionTime = clib::ClockMonotonicMillis();

    platform::SystemLogf("version check answered: code %lld",
                         static_cast<long long>(ErrCode(answer)));
    IXCommon reader;
    const platform::Value& data = answer["KEY_DATA"];
    if (ErrCode(answer) != 0 || !data.IsString() || !reader.ReadInitIXStr("1114", data.String()) ||
        reader.GetReturnNo() != 0) {
        if (m_ui.statusNotice) m_ui.statusNotice(ShownText("对比版本失败"));
        return;
    }
    // No row: nothing is offered, this version is current.
    if (!reader.MoveToLine(1)) return;
    m_appstore_url = reader.GetItemValue("PKGFileName", false, IXTextEncoding::kUtf8, 512)
                         .value_or(std::string());
    const std::string tip =
        reader.GetItemValue("TipInfo", false, IXTextEncoding::kUtf8, 1024).value_or("");
    const std::optional<int64_t> state =
        ExplicitInteger(reader.GetItemValue("VersionST", false, IXTextEncoding::kUtf8, 32));
    if (!state) {
        platform::SystemLog("version check: no upgrade state in the answer; nothing to do");
        return;
    }
    platform::SystemLogf("version check: upgrade state %lld", static_cast<long long>(*state));
    if (*state == 3) {
        if (!m_ui.alert) return;
        std::weak_ptr<platform::Object> weak = weak_from_this();
        m_ui.alert(ShownText("版本升级"),
                   ShownText(tip.empty() ? "检测到新版本，点击升级按钮进行版本升级。" : tip),
                   {ShownText("取消"), ShownText("升级")}, [this, weak](int index) {
                       if (weak.expired()) return;
                       // "取消" only closes the alert; "升级" opens the page.
                       if (index != 0) OpenDownloadPage();
                   });
    } else if (*state == 5 || *state == 6) {
        StartUpgradeService();
    } else {
        OpenDownloadPage();
        m_bBlocked = true;
        if (m_ui.blockingOverlay)
            m_ui.blockingOverlay(ShownText("此版本已经不可用"),
                                 ShownText("请安装最新版本！\n如果没有升级最新版本,\n"
                                           "请关闭app后重新打开进行升级！"));
    }
}

void QuoteChecks::StartUpgradeService() {
    SessionMgrProtocol* bridge = m_context.bridge();
    if (bridge == nullptr) return;
    auto self = std::dynamic_pointer_cast<UpdateNotifyProtocol>(shared_from_this());
    // Filled field by field: gcc's -O2 flow analysis takes the default
    // argument's empty value for one read before it is set.
    UpdateNotifyParam receiver;
    receiver.notify = self;
    bridge->Update(receiver, 0);
}

bool QuoteChecks::SafeDownloadAddress(const std::string& url, const std::string& serverHost) {
    auto hostOf = [&url](size_t schemeLength) {
        const size_t end = url.find_first_of(":/?#", schemeLength);
        return url.substr(schemeLength, end == std::string::npos ? end : end - schemeLength);
    };
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '\\' || c == '@') return false;
    if (url.rfind("https://", 0) == 0) return !hostOf(8).empty();
    if (url.rfind("http://", 0) == 0) return !serverHost.empty() && hostOf(7) == serverHost;
    return false;
}

void QuoteChecks::OpenDownloadPage() {
    const std::string host = m_context.serverHost ? m_context.serverHost() : std::string();
    if (!SafeDownloadAddress(m_appstore_url, host)) {
        platform::SystemLog(
            "version check: the download address is not https nor on the "
            "configured server; not opened");
        return;
    }
    if (m_ui.openURL) m_ui.openURL(m_appstore_url);
}

bool QuoteChecks::OnProcess(const platform::Dictionary& answer, const platform::Value&) {
    platform::SystemLogf("upgrade progress: %s", answer["ERR_INFO"].StringValue().c_str());
    return true;
}

bool QuoteChecks::OnUpdateDone(const platform::Dictionary& answer, const platform::Value&) {
    platform::SystemLogf("upgrade done: %s", answer["ERR_INFO"].StringValue().c_str());
    return true;
}

void QuoteChecks::FetchGongGao() {
    SessionMgrProtocol* bridge = m_context.bridge();
    if (bridge == nullptr) return;
    platform::Dictionary query;
    for (const char* key : {"@POS", "source", "title", "stime", "etime", "stat", "content"})
        query.Set(key, platform::Value(""));
    query.Set("@COUNT", platform::Value("1"));
    std::optional<std::string> text =
        platform::WriteJson(platform::Value(platform::Array{platform::Value(std::move(query))}));
    if (!text) return;
    const int64_t job = bridge->CallKwL("NOTICE:QueryNotice", *text, 0,
                                        Record(&QuoteChecks::OnReceiveGongGao, "OnReceiveGongGao"));
    platform::SystemLogf("NOTICE:QueryNotice sent: job %lld", static_cast<long long>(job));
}

void QuoteChecks::OnReceiveGongGao(const platform::Value& answer, const platform::Value&) {
    platform::SystemLogf("notice answered: code %lld", static_cast<long long>(ErrCode(answer)));
    if (!EnableGGNotify() || ErrCode(answer) != 0) return;
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsString()) return;
    std::shared_ptr<ZavJsonDataRecv> recv = ZavJsonDataRecv::UnpackJsonDataRecv(data.String());
    if (!recv || !recv->headInfo || recv->headInfo->errorCode != 0 || recv->fieldNames.empty())
        return;
    size_t position = recv->fieldNames.size();
    for (size_t i = 0; i < recv->fieldNames.size(); ++i)
        if (recv->fieldNames[i].IsString() && recv->fieldNames[i].String() == "content") {
            position = i;
            break;
        }
    if (position >= recv->fieldNames.size() || position >= recv->data.size()) return;
    const platform::Value& content = recv->data[position];
    if (!content.IsString() || !m_ui.presentNotice) return;
    std::weak_ptr<platform::Object> weak = weak_from_this();
    m_ui.presentNotice(
        kNoticeTitle, content.String(),
        [this, weak] {
            if (!weak.expired()) TGModalQuit();
        },
        [this, weak](bool notToday) {
            if (!weak.expired()) TGModalNotNotify(notToday);
        });
}

std::string QuoteChecks::SuppressionPath() {
    return platform::Folders::Caches() + "/home/user/zavggnotify.plist";
}

std::string QuoteChecks::TodayText() {
    struct tm local {};
    clib::ClockLocalTime(&local);
    char text[16];
    // The week-based year, as the record has always been written.
    std::strftime(text, sizeof(text), "%G%m%d", &local);
    return text;
}

bool QuoteChecks::EnableGGNotify() const {
    std::optional<platform::Value> record = platform::ReadPropertyListFile(SuppressionPath());
    if (!record || !record->IsDictionary()) return true;
    const platform::Value& date = (*record)["date"];
    if (!date.IsString()) return true;
    return date.String() != TodayText();
}

void QuoteChecks::TGModalQuit() {
    if (m_ui.dismissNotice) m_ui.dismissNotice();
}

void QuoteChecks::TGModalNotNotify(bool notToday) {
    const std::string path = SuppressionPath();
    platform::MakeFolders(path.substr(0, path.rfind('/')));
    platform::WritePropertyListFile(
        path, platform::Value(platform::Dictionary{
                  {"date", platform::Value(notToday ? TodayText() : std::string())}}));
}

void QuoteChecks::loadOID() {
    core::ZavUserInfo* user = m_context.user();
    std::optional<std::vector<std::string>> parts = ReadAccountFile();
    if (user == nullptr || !parts || parts->size() < 3) return;
    user->m_data.Set("OID", platform::Value((*parts)[2]));
}

std::optional<platform::Array> QuoteChecks::GetNetState() const {
    SessionMgrProtocol* bridge = m_context.bridge();
    if (bridge == nullptr) return std::nullopt;
    std::optional<std::string> xml = bridge->GetRovedXML();
    if (!xml || xml->empty()) return std::nullopt;
    // The text is decoded already: its declaration must not name another
    // encoding.
    for (const char* name : {"gb2312", "GB2312"})
        for (size_t at; (at = xml->find(name)) != std::string::npos;)
            xml->replace(at, std::strlen(name), "UTF-8");

    platform::Array rows;
    auto row = [&rows](const std::string& label, const std::string& detail) {
        rows.emplace_back(platform::Dictionary{{"text", platform::Value(ShownText(label))},
                                               {"detail", platform::Value(detail)}});
    };
    row("当前网络类型",
        ShownText(m_context.reachabilityStatus ? m_context.reachabilityStatus() : "未知"));

    struct Kind {
        const char* name;
        const char* addr;
        int64_t group = -1, host = -1;
    };
    auto ids = [bridge](int64_t session, Kind& kind) {
        if (session < 0) return;
        kind.group = bridge->GetGroupID(int(session));
        kind.host = bridge->GetCurentConnectID(int(session));
    };
    const ControllerCustomSetting* setting = m_context.setting();
    const bool onePUL = setting == nullptr || !setting->bHidePUL;
    Kind kinds[] = {{"行情服务器名称", "行情服务器地址"},
                    {"交易服务器名称", "交易服务器地址"},
                    {"信用交易服务器名称", "信用交易服务器地址"},
                    {"duz服务器名称", "duz服务器地址"}};
    ids(0, kinds[0]);
    ids(m_context.normalTradeSession ? m_context.normalTradeSession() : -1, kinds[1]);
    ids(m_context.creditTradeSession ? m_context.creditTradeSession() : -1, kinds[2]);
    if (onePUL) ids(6, kinds[3]);

    core::ConfigXmlDocument doc;
    if (doc.Parse(*xml)) {
        for (const core::XmlElement& cluster : doc.Select("//Cluster")) {
            const int64_t id = cluster.GetAttrbuteIntValue("ID");
            for (Kind& kind : kinds) {
                if (kind.group < 0 || kind.group != id) continue;
                for (const core::XmlElement& host : cluster.Select("./Host"))
                    if (host.GetAttrbuteIntValue("ID") == kind.host) {
                        row(kind.name, ShownText(host.GetAttributeStringValue("Name")));
                        row(kind.addr, host.GetAttributeStringValue("Addr"));
                    }
                break;
            }
        }
    }
    const std::string none = ShownText("未连接交易主站");
    if (onePUL && kinds[3].host < 0) {
        row(kinds[3].name, none);
        row(kinds[3].addr, none);
    }
    if (kinds[1].host < 0 && kinds[2].host < 0) {
        row(kinds[1].name, none);
        row(kinds[1].addr, none);
    }
    return rows;
}

}  // namespace shell
