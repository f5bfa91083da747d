// CTAHostFinder: the engine's fastest-host probe. It probes the hosts of a
// client's cluster with the client's own probe request (framed by the
// client's protocol family) and scores the answers by load and time.
#pragma once

#include "skepfinder.h"
#include "tafamily.h"

class CTAEngine;
class CTAClient;

// Room for one probe request or answer.
#define TAHOSTFINDER_BUFFER 16384

class CTAHostFinder : public CSiteFinder, public CTAFamily {
public:
    CTAHostFinder();
    ~CTAHostFinder() override;

    // Keeps the engine and the client (with a reference), takes the engine's
    // proxy settings and adds every host of the client's cluster in list
    // order (address, port, weight word).
    void Setup(CTAEngine* pEngine, CTAClient* pClient);

    // n < 3: 2; 3..7: 2n/3; 8..17: n/2; 18..56: n/3; more: 18; never more
    // than n.
    DWORD WantAckNum() override;
    BOOL ProbeSite(const IPV6ADDR* pAddr, const BYTE* pMac, DWORD dwParam,
                   LPSITEPROBE pRecord) override;
    DWORD ScoreSite(const SITEENTRY* pSite, LPSITEPROBE pRecord) override;
    int RecvPacket(SOCKET hSocket, LPBYTE lpBuffer, DWORD cbCapacity, LPSITEPROBE pRecord) override;

    static DWORD WantAckNumOf(DWORD dwSites);
    // The score of a host's figures under its weight word.
    static DWORD Score(DWORD dwWeight, DWORD dwAnswerTime, DWORD dwDelay, DWORD dwCurrent,
                       DWORD dwMaximum);

private:
    CTAEngine* m_pEngine;
    CTAClient* m_pClient;
};
