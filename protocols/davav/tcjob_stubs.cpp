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
BOOL CTcJob::RequestServerInfo(WORD, DWORD) { return FALSE; }
int CTcJob::OnServerInfoAnswer(LPSKEPTRANSACTION) { return 0; }
BOOL CTcJob::NegotiateKey(LPCSTR, LPCSTR, BOOL) { return FALSE; }
int CTcJob::OnKeyAnswer(BOOL, LPSKEPTRANSACTION) { return 0; }
BOOL CTcJob::CheckIdentity() { return FALSE; }
int CTcJob::OnIdentityAnswer(LPSKEPTRANSACTION) { return 0; }
int CTcJob::UnpackIdentityResults(CTcClient*) { return 0; }
BOOL CTcJob::RequestDictInfo() { return FALSE; }
int CTcJob::OnDictInfoAnswer(LPSKEPTRANSACTION) { return 0; }
BOOL CTcJob::RequestDict() { return FALSE; }
int CTcJob::OnDictAnswer(LPSKEPTRANSACTION, BOOL*) { return 0; }
BOOL CTcJob::RequestSystemNotices() { return FALSE; }
BOOL CTcJob::RequestBranchNotices() { return FALSE; }
BOOL CTcJob::SendHeartbeat() { return FALSE; }
void CTcJob::OnHeartbeatAnswer(CSkepPeer*, LPSKEPTRANSACTION) {}
BOOL CTcJob::RawCall(DWORD, WORD, const CTcParameterSet*) { return FALSE; }
BOOL CTcJob::CallIX3013(DWORD, BYTE, WORD, const CTcParameterSet*) { return FALSE; }
BOOL CTcJob::CallIX(DWORD, BYTE, WORD, const CTcParameterSet*) { return FALSE; }
int CTcJob::ReadAnswerIX(LPSKEPTRANSACTION, CIXCommon*, BOOL) { return 0; }
int CTcJob::ReadAnswerIX3013(LPSKEPTRANSACTION, CIXCommon*) { return 0; }
int CTcJob::ReadCallAnswer(LPSKEPTRANSACTION, CTcResultSet*, BOOL) { return 0; }
void CTcJob::OnRawAnswer(CSkepPeer*, LPSKEPTRANSACTION) {}
void CTcJob::OnIX3013Answer(CSkepPeer*, LPSKEPTRANSACTION) {}
void CTcJob::OnIXAnswer(CSkepPeer*, LPSKEPTRANSACTION) {}
int CTcJob::OnSessionInfoAnswer(LPSKEPTRANSACTION) { return 0; }
int CTcJob::OnAccountListAnswer(LPSKEPTRANSACTION) { return 0; }
BOOL CTcJob::AddCommonFields(CIXCommon*) { return FALSE; }
BOOL CTcJob::AddIdentityFields(CIXCommon*) { return FALSE; }
BOOL CTcJob::AddIdentityFields3013(CIXCommon*) { return FALSE; }
BOOL CTcJob::AddSessionInfoFields(CIXCommon*) { return FALSE; }
BOOL CTcJob::AddGeneralFields(CIXCommon*) { return FALSE; }
DWORD CTcJob::GetClientIPv4(CTcPeer*) { return 0; }
void CTcJob::GetClientMac(CTcPeer*, BYTE abMac[6]) { (void)abMac; }
BOOL CTcJob::StartProbe(const TCHOSTINFO&, DWORD) { return FALSE; }
void CTcJob::RunSearch(const TCSITEINFO&) {}
BOOL CTcJob::TakeDictionary(BYTE) { return FALSE; }
BOOL CTcJob::FinishDataset(CIXCommon*) { return FALSE; }
BOOL TcParseLoadAnswer(WORD, const BYTE*, DWORD, DWORD*, DWORD*, DWORD*) { return FALSE; }
DWORD TcProbeScore(UINT64, DWORD, DWORD, DWORD, DWORD) { return 0; }
