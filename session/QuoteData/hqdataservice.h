// The quote data service "HQDataService": translates quote information
// requests from JSON to their binary records, sends them as redirect jobs
// and hands the answers back to the caller as JSON ("Local:HQDataService");
// and computes the limit-up and limit-down prices of a Shanghai or Shenzhen
// security from its previous close, code and name.
#pragma once

#include "dataservicebase.h"
#include "protocoltrans.h"

namespace zav {
namespace mobile {

class CHQDataService : public CDataServiceBase {
public:
    CHQDataService(IMBClient* pClient, IAppCore* pAppCore);
    // Takes its hook off the client's session.
    ~CHQDataService() override;

    // "RedirectData" (request number, JSON text): 0, or -1 when the text is
    // not JSON or cannot be translated. "Target" (target): 0. Other keys: 0.
    int SetOption(const char* lpszKey, ...) override;
    // "Target" (u32 pointer) and "CalcDZT" (code, name, previous-close text,
    // market, f32 pointer up, f32 pointer down): 0. Other keys: 1.
    int Execute(const char* lpszKey, ...) override;
    // Sends the translated request as a redirect job; 0.
    int Run(UINT64 u64JobData, const char* lpszTag, DWORD dwFlag) override;

    // The limit price (up or down) of the security, 0 when it has none.
    static float CalcDZT(const char* lpszCode, const char* lpszName, WORD wMarket, BOOL bUp,
                         float fClose);
    // The security's type number from its market and code.
    static int GetSecuType(int nMarket, const char* lpszCode);

protected:
    void OnJobOK(zav::roved::IJob* pJob, const char* lpszClass, const char* lpszName,
                 const char* pBody, DWORD dwBodyLen, UINT64 u64Value) override;

private:
    int RedirectData(DWORD dwReqNo, const char* lpszJson);

    DWORD m_nTarget = 0;
    DWORD m_nReqNo = 0;
    DWORD m_nBodyLen = 0;
    ProtocolTrans m_trans;
    BYTE m_body[256] = {};
};

}  // namespace mobile
}  // namespace zav
