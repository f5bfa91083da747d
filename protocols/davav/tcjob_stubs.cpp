// Steps not yet written.
#include "tcjob.h"
#include "tcclimodel.h"
#include "tcpeer.h"

void CTcJob::RunConnect() {}
void CTcJob::EvaluateProbes() {}
BOOL CTcJob::RequestSiteLoad(CTcPeer*) { return FALSE; }
BOOL CTcJob::RequestBranchLoad(CTcPeer*) { return FALSE; }
void CTcJob::ClearProbes(CTcPeer*) {}
TCPROBE* CTcJob::FindProbe(CSkepPeer*) { return NULL; }
void CTcJob::OnProbeEvent(CSkepPeer*, LPSKEPTRANSACTION) {}
BOOL CTcJob::StartProbe(const TCHOSTINFO&, DWORD) { return FALSE; }
void CTcJob::RunSearch(const TCSITEINFO&) {}
BOOL TcParseLoadAnswer(WORD, const BYTE*, DWORD, DWORD*, DWORD*, DWORD*) { return FALSE; }
DWORD TcProbeScore(UINT64, DWORD, DWORD, DWORD, DWORD) { return 0; }
