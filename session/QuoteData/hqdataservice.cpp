#include "hqdataservice.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "rovedprops.h"
#include "tainetprops.h"
#include "xlog.h"

namespace zav {
namespace mobile {

using zav::roved::IJob;
using namespace zav::roved::names;

CHQDataService::CHQDataService(IMBClient* pClient, IAppCore* pAppCore)
    : CDataServiceBase(pClient, pAppCore, "HQDataService") {
    HookOnClient();
}

CHQDataService::~CHQDataService() { UnhookFromClient(); }

int CHQDataService::SetOption(const char* lpszKey, ...) {
    va_list args;
    va_start(args, lpszKey);
    int nResult = 0;
    if (lpszKey != nullptr && strcmp(lpszKey, "RedirectData") == 0) {
        const DWORD dwReqNo = va_arg(args, DWORD);
        const char* lpszJson = va_arg(args, const char*);
        nResult = RedirectData(dwReqNo, lpszJson);
    } else if (lpszKey != nullptr && strcmp(lpszKey, "Target") == 0) {
        m_nTarget = va_arg(args, DWORD);
    } else {
        XLOG(XLOG_WARN, 0, "不支持Key-->%s", lpszKey != nullptr ? lpszKey : "");
    }
    va_end(args);
    return nResult;
}

int CHQDataService::RedirectData(DWORD dwReqNo, const char* lpszJson) {
    m_nReqNo = dwReqNo;
    const char* lpszText = lpszJson != nullptr ? lpszJson : "";
    HJSONVARIANT hRoot = JsonVariantParse(lpszText, 936, 936);
    if (hRoot == nullptr || JsonVariantGetType(hRoot) == JT_NULL) {
        XLOG(XLOG_WARN, 0, "Json数据解析失败(%s)", lpszText);
        JsonVariantRelease(hRoot);
        return -1;
    }
    if (m_nReqNo == 0) {
        HJSONVARIANT hReq = JsonVariantGetMember(hRoot, "req", FALSE);
        m_nReqNo = (DWORD)(int)(short)JsonVariantGetInt(hReq);
        JsonVariantRelease(hReq);
    }
    const int nLen = m_trans.JsonToBin(hRoot, (WORD)m_nReqNo, m_body, sizeof(m_body));
    JsonVariantRelease(hRoot);
    if (nLen == -1) {
        XLOG(XLOG_WARN, 0, "数据转换失败");
        return -1;
    }
    m_nBodyLen = (DWORD)nLen;
    return 0;
}

int CHQDataService::Execute(const char* lpszKey, ...) {
    va_list args;
    va_start(args, lpszKey);
    int nResult = 0;
    if (lpszKey != nullptr && strcmp(lpszKey, "Target") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_nTarget;
    } else if (lpszKey != nullptr && strcmp(lpszKey, "CalcDZT") == 0) {
        const char* lpszCode = va_arg(args, const char*);
        const char* lpszName = va_arg(args, const char*);
        const char* lpszClose = va_arg(args, const char*);
        const WORD wMarket = (WORD)va_arg(args, int);
        float* pfUp = va_arg(args, float*);
        float* pfDown = va_arg(args, float*);
        const float fClose = (float)atof(lpszClose != nullptr ? lpszClose : "");
        if (pfUp != nullptr) *pfUp = CalcDZT(lpszCode, lpszName, wMarket, TRUE, fClose);
        if (pfDown != nullptr) *pfDown = CalcDZT(lpszCode, lpszName, wMarket, FALSE, fClose);
    } else {
        XLOG(XLOG_WARN, 0, "不支持Key-->%s", lpszKey != nullptr ? lpszKey : "");
        nResult = 1;
    }
    va_end(args);
    return nResult;
}

int CHQDataService::Run(UINT64 u64JobData, const char*, DWORD) {
    IJob* pIJob = m_pISession != nullptr
                      ? m_pISession->CreateJob(kJobRedirect, (DWORD)u64JobData, 5)
                      : nullptr;
    if (pIJob == nullptr) {
        XLOG(XLOG_ERR, -1, "%s Must be True", "pIJob!=NULL");
        XLOG(XLOG_ERR, -1, "%s Must be True", "pIJob!=__null");
        return 0;
    }
    SetProperty(pIJob, kTarget, m_nTarget);
    SetProperty(pIJob, kReqNo, m_nReqNo);
    SetProperty(pIJob, kBody, (const char*)m_body, m_nBodyLen);
    SendJob(pIJob, m_nReqNo);
    pIJob->Release();
    return 0;
}

void CHQDataService::OnJobOK(IJob* pJob, const char* lpszClass, const char*, const char* pBody,
                             DWORD dwBodyLen, UINT64 u64Value) {
    if (strcmp(lpszClass, kJobRedirect) != 0) return;
    UINT64 u64JobData = 0;
    GetProperty(pJob, kJobData, &u64JobData);
    HJSONVARIANT hAnswer = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    if (m_trans.BinToJson((WORD)u64Value, reinterpret_cast<const BYTE*>(pBody), (int)dwBodyLen,
                          hAnswer) == -1) {
        char szText[96];
        SafeSnprintf(szText, sizeof(szText), "该功能号翻译不存在(FuncID=%d)", (int)u64Value);
        PostLocalEvent(hAnswer, "HQDataService", "0", -1, szText, TRUE);
        JsonVariantRelease(hAnswer);
        return;
    }
    ISession* pSession = m_pIMBClient != nullptr ? m_pIMBClient->GetSession() : m_pISession;
    IJob* pIJobSend =
        pSession != nullptr ? pSession->CreateJob(kJobInetKwL, u64JobData, 5) : nullptr;
    if (pIJobSend == nullptr) {
        XLOG(XLOG_ERR, -1, "%s Must be True", "pIJobSend!=NULL");
        JsonVariantRelease(hAnswer);
        return;
    }
    CClibString strText;
    JsonVariantWrite(strText, hAnswer);
    JsonVariantRelease(hAnswer);
    SetProperty(pIJobSend, kName, "Local:HQDataService");
    // The text travels with its terminating NUL.
    SetProperty(pIJobSend, kBody, (const char*)strText, (DWORD)strText.GetLength() + 1);
    if (m_pIMBClient != nullptr && pSession != nullptr) {
        SessionEventRecord rec{SE_JOBDONE, pSession, pIJobSend};
        pSession->DeliverEvent(&rec, 0);
    }
    pIJobSend->Release();
}

int CHQDataService::GetSecuType(int nMarket, const char* lpszCode) {
    const char* p = lpszCode != nullptr ? lpszCode : "";
    const char c0 = p[0];
    const char c1 = c0 != 0 ? p[1] : 0;
    const char c2 = c1 != 0 ? p[2] : 0;
    if (nMarket == 0) {
        switch (c0) {
            case '0':
                if (c1 == '0') return (c2 == '2' || c2 == '3' || c2 == '4') ? 8 : 0;
                if (c1 == '3' || c1 == '8') return 1;
                return 10;
            case '1':
                switch (c1) {
                    case '0':
                        return 2;
                    case '1':
                        return 3;
                    case '2':
                        return 4;
                    case '3':
                        return 5;
                    case '5':
                    case '6':
                    case '7':
                    case '8':
                        return 6;
                    default:
                        return 10;
                }
            case '2':
                return 7;
            case '3':
                return c1 == '0' ? 9 : 10;
            case '4':
            case '8':
                return 21;
            default:
                return 10;
        }
    }
    if (nMarket == 1) {
        switch (c0) {
            case '0':
                return atol(p) > 999 ? 13 : 19;
            case '1':
                return (c1 == '2' || c1 == '3') ? 14 : 15;
            case '2':
                return 16;
            case '3':
            case '4':
            case '8':
                return 19;
            case '5':
                return c1 == '8' ? 12 : 17;
            case '6':
                return 11;
            case '7':
                return (c1 == '5' || c1 == '7') ? 13 : 19;
            case '9':
                return (c1 == '0' && c2 == '0') ? 21 : 19;
            default:
                return 19;
        }
    }
    return 10;
}

float CHQDataService::CalcDZT(const char* lpszCode, const char* lpszName, WORD wMarket, BOOL bUp,
                              float fClose) {
    if (wMarket > 1) return 0;
    const int t = GetSecuType(wMarket, lpszCode);
    if (t > 18) return 0;
    const int s = (t == 6 || t == 17 || t == 18) ? 1000 : 100;
    const char* lpszText = lpszName != nullptr ? lpszName : "";
    double r = 0;
    if (t == 0 || t == 7 || t == 8 || t == 9 || t == 11 || t == 18) {
        // A name beginning with 'N' marks the first trading day: no limit.
        if (lpszText[0] == 'N') return 0;
        const bool bST = strstr(lpszText, "ST") != nullptr || lpszText[0] == 'S' ||
                         strncmp(lpszText, "XDS", 3) == 0 || strncmp(lpszText, "XRS", 3) == 0 ||
                         strncmp(lpszText, "DRS", 3) == 0;
        r = bST ? 0.05 : 0.1;
    } else if (t == 6 || t == 17) {
        r = 0.1;
    } else {
        return 0;
    }
    const double dClose = fClose;
    if (!bUp) {
        const double dFactor = r == 0.1 ? 0.9 : 0.95;
        return (float)std::trunc(dClose * dFactor * s + 0.5 + 0.001) / (float)s;
    }
    const double k = std::trunc(dClose * r * s + 0.5 + 0.001);
    const float u = (float)k / (float)s + fClose;
    const float su = (float)s * u;
    return (float)std::trunc((double)su + 0.5 + 0.001) / (float)s;
}

}  // namespace mobile
}  // namespace zav
