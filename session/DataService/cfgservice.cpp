#include "cfgservice.h"

#include <cstdarg>
#include <cstring>

#include "jsonmember.h"
#include "localcfg.h"
#include "xlog.h"

namespace zav {
namespace mobile {

int CCfgService::Execute(const char* lpszKey, ...) {
    if (lpszKey == nullptr || strcmp(lpszKey, "CfgData") != 0) {
        XLOG(XLOG_WARN, 0, "不支持Key-->%s", lpszKey == nullptr ? "" : lpszKey);
        return 1;
    }
    va_list args;
    va_start(args, lpszKey);
    const char* lpszText = va_arg(args, const char*);
    (void)va_arg(args, DWORD);  // the text's length: the text is zero-terminated
    char* lpOut = va_arg(args, char*);
    const DWORD dwOutSize = va_arg(args, DWORD);
    va_end(args);

    CJsonDoc doc(lpszText != nullptr ? lpszText : "");
    if (!doc.Valid()) return 0;
    HJSONVARIANT hRoot = doc.Root();
    const int nKind = CJsonMember(hRoot, "CfgType").Int();
    const std::string strZavID = CJsonMember(hRoot, "ZAVID").Text();
    const std::string strOper = CJsonMember(hRoot, "OperActive").Text();
    const std::string strName = CJsonMember(hRoot, "RelativeName").Text();

    ILocalCfg* pCfg = nullptr;
    if (!strZavID.empty()) {
        IMBClient* thepIMBClient = m_pIAppCore->FindClientByZavID(strZavID.c_str());
        XLOG_CHECK(thepIMBClient != NULL);
        if (thepIMBClient != nullptr) pCfg = thepIMBClient->OpenUserCfg(strName.c_str(), nKind, 0);
    } else {
        CJsonMember folder(hRoot, "CfgHomeType");
        const std::string strFolder = folder.Text();
        pCfg = m_pIAppCore->OpenLocalCfg(strName.c_str(), nKind, strFolder.c_str(), 0);
    }
    if (pCfg == nullptr) {
        XLOG(XLOG_WARN, 0, "配置查找失败(RelativeName=%s)", strName.c_str());
        return 1;
    }
    CJsonMember index(hRoot, "Index");
    const int nRow = index.Present() ? index.Int() : LOCALCFG_NOROW;
    const std::string strPath = CJsonMember(hRoot, "Path").Text();
    const std::string strKey = CJsonMember(hRoot, "Key").Text();
    if (strOper == "Set") {
        CJsonMember flush(hRoot, "Flush");
        pCfg->SetString(strPath.c_str(), strKey.c_str(), CJsonMember(hRoot, "Value").Text().c_str(),
                        nRow, flush.Present() ? (DWORD)flush.Bool() : 1);
    } else if (lpOut != nullptr) {
        CJsonMember reload(hRoot, "Reload");
        pCfg->GetString(strPath.c_str(), strKey.c_str(), lpOut, (int)(WORD)dwOutSize, nRow,
                        reload.Present() ? (DWORD)reload.Bool() : 0);
    }
    return 0;
}

}  // namespace mobile
}  // namespace zav
