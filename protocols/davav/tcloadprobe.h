// The load probe of the trading hosts: the main-station load (function
// 3000) and the branch load (function 3010), asked on plain sockets by the
// multi-thread host search (CTcSiteFinder, one worker per host) and on the
// connect step's probe connections (CTcJob::RequestSiteLoad and
// RequestBranchLoad).
#pragma once

#include "skepfinder.h"
#include "wintypes.h"

class CTcCliModel;
class CTcClient;

// Room for one load answer.
#define TCLOAD_BUFFER 65556
#define TCLOAD_REQUEST 14

// The 14-byte load request: function 3010 with the branch number when
// bBranch is set, else 3000 with 0.
void TcBuildLoadRequest(LPBYTE lpRequest, DWORD dwRequestNo, BOOL bBranch, WORD wBranch);
// The three words of a load answer body (16 bytes after the header); FALSE
// when the body is shorter than 12 bytes.
BOOL TcParseLoadAnswer(const BYTE* lpBody, DWORD cbBody, DWORD* pdwConnections, DWORD* pdwMaximum,
                       DWORD* pdwWord2);

class CTcSiteFinder : public CSiteFinder {
public:
    CTcSiteFinder();
    ~CTcSiteFinder() override;

    // Remembers model and client and adds every host of the client's server
    // group. The model holds no proxy settings: the probes connect directly.
    void Init(CTcCliModel* pModel, CTcClient* pClient);

    DWORD WantAckNum() override;
    BOOL ProbeSite(const IPV6ADDR* pAddr, const BYTE* pMac, DWORD dwParam,
                   LPSITEPROBE pRecord) override;
    DWORD ScoreSite(const SITEENTRY* pSite, LPSITEPROBE pRecord) override;
    int RecvPacket(SOCKET hSocket, LPBYTE lpBuffer, DWORD cbCapacity, LPSITEPROBE pRecord) override;

    // The metric of a probed host (lowest is best).
    static DWORD Metric(DWORD dwWeights, DWORD dwMeasured, DWORD dwBackDelay, DWORD dwConnections,
                        DWORD dwMaximum);

private:
    CTcCliModel* m_pModel;
    CTcClient* m_pClient;
    BYTE m_bBranch;
    WORD m_wBranch;
};
