// The account check and the composite open of an INET client.
//
// CTAJob_CheckACC calls the named service "checkacc" with the account fields
// as a text; the answer, a length word and a text, must begin with "[[0, '".
// CTAJob_OpenEx connects and then runs the touch, the key exchange and, when
// asked for, the account check as one job: it installs itself as the
// client's job filter procedure, so each step's completion starts the next
// step on the engine's completion path, and the session layer sees only the
// composite job's completion.
#pragma once

#include "tajobfilterhook.h"
#include "tajobkwl.h"
#include "tajobopen.h"

#define TAINET_CHECKACC_PREFIX "[[0, '"
#define TAINET_CHECKACC_FIELDS 7

class CTAJob_CheckACC : public CTAJob_InetKwL {
    DECLARE_RTCLASS(CTAJob_CheckACC)
public:
    CTAJob_CheckACC();
    ~CTAJob_CheckACC() override;

    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
    // Makes the request text from the seven fields. The quoted fields have
    // "'" and "\" escaped with a backslash, so that no field can end its
    // quotes early; the texts are GBK, so a double-byte character is copied
    // whole (its second byte may be 0x5C without being a backslash).
    BOOL Setup(LPCSTR lpszBType, LPCSTR lpszAType, LPCSTR lpszAID, LPCSTR lpszSID, LPCSTR lpszPSWD,
               LPCSTR lpszRYYB, LPCSTR lpszLYYB);
};

// Appends the text to the string with "'" and "\" escaped, GBK characters
// kept whole.
void TAInetAppendQuoted(CClibString& strOut, LPCSTR lpszText);

class CTAJob_OpenEx : public CTAJob_Open {
    DECLARE_RTCLASS(CTAJob_OpenEx)
public:
    CTAJob_OpenEx();
    ~CTAJob_OpenEx() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    void OnExecute() override;
    // The filter handler: 0 with the next step's job, 0 without one when
    // the sequence is done, TAFILTER_PASS for jobs it does not handle, or a
    // result that ends the composite job.
    virtual int OnFilteredJob(zav::roved::IJob* pJob, zav::roved::IJob** ppNext);

    DWORD GetServerNow() const { return m_dwServerNow; }

protected:
    // The completed job's place in the NULL-ended list of step classes; -1
    // when the handler returns *pnStatus at once: no engine or client, a job
    // of another class (the saved procedure's status, or a pass), a step
    // that failed (its result type).
    int FindStep(zav::roved::IJob* pJob, const char* const* ppSteps, zav::roved::IJob** ppNext,
                 int* pnStatus);
    static int FilterProc(void* lpContext, zav::roved::IJob* pJob, zav::roved::IJob** ppNext);
    // Takes the filter out and puts the saved procedure back.
    void RemoveFilter();

    CTAJobFilterHook m_FilterHook;
    BYTE m_bCheckAccount;
    DWORD m_dwServerNow;
};
