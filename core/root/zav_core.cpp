#include "zav_core.h"

#include "files/atomic_file.h"
#include "log/system_log.h"
#include "notify/notification_center.h"
#include "text/text_encoding.h"
#include "zav_util.h"

namespace core {

namespace {

// The colour dictionary, skin name and chart background of each scheme.
struct Scheme {
    const char* dictionary;
    const char* skin;
    int32_t background;  // -1: the chart colours load by name
};
constexpr Scheme kSchemes[] = {
    {"colourInfo", "white", 255},
    {"colourInfo_black", "black", 0},
    {"colourInfo_red", "red", -1},
};

}  // namespace

ZavCore::ZavCore(std::shared_ptr<SessionMgrProtocol> bridge)
    : m_sessionMgrBridge(std::move(bridge)), m_market(m_sessionMgrBridge.get()) {
    zavuserinfo = std::make_shared<ZavUserInfo>();
}

void ZavCore::InitAfterCfg() {
    colorInfo = std::make_shared<ColourInfo>();
    posInfo = std::make_shared<PositionInfo>();
    zxgmgr = std::make_shared<ZAVZXGMgr>();
    lastedReview = std::make_shared<ZAVLastedReviewImp>();
    customsetting = std::make_shared<CustomSetting>();
    if (m_colordata) m_colordata->m_nggqsflag = customsetting->m_nggqsflag;
    multiHQXmlUtil = std::make_shared<MultiHqXmlUtil>();
    LoadPzxx();
    InitHyDict();
    LoadScxxDict();
    m_timecfginfos = std::make_shared<timecfgInfo>();
    m_timecfginfos->loadTimeCfgFromFile();
    m_zbxxs = std::make_shared<ZbxxInfo>();
    m_zbxxs->loadZbxxFromFile();
}

void ZavCore::InitEGetData(ZAVCoreSDKDelegate* pLocator) {
    m_pSdkDelegate = pLocator;
    m_getdata = std::make_shared<EGetData>(pLocator);
    m_getdata->InitClientInfo();
    m_getdata->clientinfos()->InitColorCfg2("black");
    m_colordata = std::make_shared<EZavGetData>(0, 0, 0);
    if (customsetting) m_colordata->m_nggqsflag = customsetting->m_nggqsflag;
}

void ZavCore::SetBackGroundFlag(bool background) {
    if (m_getdata) m_getdata->setM_bbackground(background);
}

void ZavCore::ChangeScheme(int32_t scheme) {
    if (scheme < 0 || scheme > 2) return;
    const Scheme& s = kSchemes[scheme];
    if (colorInfo) {
        colorInfo->fillScehme(s.dictionary);
        colorInfo->FillColorSet(s.skin);
        // The dictionary just loaded carries the scheme's own reversal flag;
        // a reversal the user chose outlives the switch.
        if (m_userReversal) SetTableReversal(*m_userReversal);
    }
    if (m_getdata && m_getdata->clientinfos()) m_getdata->clientinfos()->InitColorCfg2(s.skin);
    if (m_colordata) {
        if (s.background >= 0) {
            m_colordata->ReinitWithBackColor(s.background, s.background, s.background);
        } else {
            m_colordata->LoadColorCfg(s.skin);
        }
        // The chart colours were just loaded in their normal order.
        if (colorInfo && colorInfo->breverse_redgreen() == 1) m_colordata->reverse_RedGreen();
    }
    m_ncolorstyle = scheme;
    if (m_colordata) platform::NotificationCenter::Default().Post(kChartColoursChangedNotification);
}

bool ZavCore::SetTableReversal(int32_t flag) {
    if (!colorInfo || colorInfo->breverse_redgreen() == flag) return false;
    colorInfo->setBreverse_redgreen(flag);
    colorInfo->reverse_redgreen();
    return true;
}

void ZavCore::reverse_redgreen(int32_t flag) {
    m_userReversal = flag;
    if (!SetTableReversal(flag)) return;
    if (m_colordata) {
        m_colordata->reverse_RedGreen();
        platform::NotificationCenter::Default().Post(kChartColoursChangedNotification);
    }
}

platform::Value ZavCore::CenterobjectForKey(std::string_view key) const {
    if (key.empty()) return {};
    return m_registry[key];
}

void ZavCore::CenterSetObject(const platform::Value& object, std::string_view key) {
    if (object.IsNull() || key.empty()) return;
    m_registry.Set(key, object);
}

void ZavCore::CenterRemoveObjectForKey(std::string_view key) {
    if (!key.empty()) m_registry.Remove(key);
}

platform::Value ZavCore::webViewShouldStartLoadWithRequest(ZavScriptWebView* webView,
                                                           std::string_view url) {
    std::optional<std::vector<std::string>> parts = SplitJsFrame(url);
    if (!parts) {
        platform::SystemLog("Other request");
        return {};
    }
    if (parts->size() < 5) {
        platform::SystemLogf("js-frame request with %zu fields refused", parts->size());
        return {};
    }
    if ((*parts)[3] == "LoadLocalFile") {
        LoadLocalFile(webView, (*parts)[0], (*parts)[4]);
        return {};
    }
    std::optional<platform::Dictionary> request = ReadJsFrameRequest((*parts)[4]);
    if (!request) {
        platform::SystemLog("js-frame request without a readable description refused");
        return {};
    }
    return MessageForRequest(*request);
}

void ZavCore::LoadLocalFile(ZavScriptWebView* webView, const std::string& function,
                            const std::string& path) const {
    // Only files of the web application are handed out; anything else reads
    // as a file that cannot be read.
    std::string text = "(null)";
    if (std::optional<std::string> file = ConfinedWebAppFile(path)) {
        if (std::optional<std::string> bytes = platform::ReadWholeFile(*file)) {
            platform::TextConversion utf8 = platform::Gb18030ToUtf8(*bytes);
            if (utf8) text = std::move(utf8.text);
        }
    } else {
        platform::SystemLog("LoadLocalFile: a path outside the web application refused");
    }
    std::optional<std::string> script = LoadLocalFileScript(function, path, text);
    if (!script) {
        platform::SystemLog("LoadLocalFile: not a function name, nothing called");
        return;
    }
    if (webView != nullptr) webView->EvaluateScript(*script);
}

platform::Value ZavCore::MessageForRequest(const platform::Dictionary& request) const {
    const int64_t gntype = request["gntype"].IntegerValue();
    const platform::Value& param1 = request["param1"];
    const platform::Value& param2 = request["param2"];
    const platform::Value& param3 = request["param3"];
    const platform::Value& gnname = request["gnname"];
    const std::string gnid = request["gnid"].StringValue();

    // A value that is not there is left out of the message.
    platform::Dictionary message;
    auto put = [&message](std::string_view key, const platform::Value& value) {
        if (!value.IsNull()) message.Set(key, value);
    };
    auto quoteList = [&](const platform::Value& title, int64_t domain, int64_t target) {
        message.Set("MSGTYPE", "MULTIHQVIEW");
        put("PARAM0", title);
        message.Set("PARAM1", domain);
        put("PARAM2", param3);
        message.Set("PARAM3", target);
        message.Set("PARAM4", 14);
        message.Set("PARAM5", 1);
        message.Set("PARAM6", 1);
    };
    switch (gntype) {
        case 0:
            if (gnid == "FGN_HQPZ") {
                message.Set("MSGTYPE", "FGN_HQPZ");
            } else if (gnid == "HOME_ZJLL") {
                message.Set("MSGTYPE", "COMBHQVIEW");
                if (m_pSdkDelegate != nullptr) {
                    if (auto reviews = m_pSdkDelegate->GetLastReviewProtocol()) {
                        message.Set("PARAM0", reviews->GetReviews());
                    }
                }
                put("PARAM1", gnname);
                message.Set("PARAM2", "HK");
            } else if (gnid == "HOME_DPZS") {
                message.Set("MSGTYPE", "MULTIHQVIEW");
                message.Set("PARAM0", ZavUtil::F("沪深指数").value_or("沪深指数"));
                message.Set("PARAM1", 11004);
                message.Set("PARAM2", "ZavHsZS");
                message.Set("PARAM3", 0);
                message.Set("PARAM4", 14);
                message.Set("PARAM5", 1);
                message.Set("PARAM6", 1);
            } else {
                return {};
            }
            break;
        case 1:
            if (param3.StringValue() == "QQTX") {
                message.Set("MSGTYPE", "FGN_" + param3.StringValue());
            } else {
                quoteList(gnname, param1.IntegerValue(), param2.IntegerValue());
            }
            break;
        case 5: {
            message.Set("MSGTYPE", "COMBHQVIEW");
            if (auto block = LoadFixBlockFromXML2(param1.StringValue())) {
                message.Set("PARAM0", std::move(*block));
            }
            put("PARAM1", gnname);
            put("PARAM2", param3);
            break;
        }
        case 21:
            quoteList(gnname, param2.IntegerValue(), 1);
            break;
        default:
            return {};
    }
    return message;
}

}  // namespace core
