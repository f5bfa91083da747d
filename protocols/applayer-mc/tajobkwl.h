// The request jobs of the INET client. CTAJob_InetKwL calls a named service:
// the service name (and the option document, when it has members) travel in
// the option, the request text in the body; the answer may come in several
// fragments whose bodies are joined in order. CTAJob_InetTJS and CTAJob_IX
// are the same call under their own class names. CTAJob_Redirect sends a
// fixed-layout quote record with a request number and a target, never
// enciphered; CTAJob_Version sends the client's build and version.
#pragma once

#include "collection/clibstr.h"
#include "litejson/json.h"
#include "rovedcore.h"
#include "tajob.h"

#define TAINET_FUNC_SERVICE 9803
#define TAINET_FUNC_REDIRECT 9908
#define TAINET_FUNC_VERSION 9909
#define TAINET_OPTION_ROOM 256
#define TAINET_OPTION_MAX 255
#define TAINET_VERSION_BODY 22

// "OptionRIJS" of a call's option document: set (member name, text; an
// empty name replaces the document by the text parsed) and get (member
// name, buffer, size; an empty name gives the whole document as text).
void TASetOptionRIJS(HJSONVARIANT hDocument, va_list& args);
void TAGetOptionRIJS(HJSONVARIANT hDocument, va_list& args);
// A request transaction of the job's peer (size class 3, the protection
// level of the client's identity) carrying the option and the body; NULL
// with the job failed: 10002 when none can be had, 10019 when they do not
// fit.
class CTAPeer;
LPSKEPTRANSACTION TANewCallRequest(CTABinaryJob* pJob, CTAPeer* pPeer, WORD wFunction,
                                   const BYTE* pOption, DWORD cbOption, const BYTE* pBody,
                                   DWORD cbBody);
// Answer codes after which the group's cached route is dropped.
BOOL TAIsRouteReset(DWORD dwCode);

class CTAJob_InetKwL : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_InetKwL)
public:
    CTAJob_InetKwL();
    ~CTAJob_InetKwL() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    void GetName(CClibString& strName) override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;

    LPCSTR GetServiceName() const { return m_strName; }
    void SetServiceName(LPCSTR lpszName);
    // Makes the text the job's request body.
    BOOL SetBodyText(LPCSTR lpText, DWORD cbText);
    // The joined answer bodies.
    const BYTE* GetAnswer() const { return m_pBody; }
    DWORD GetAnswerLength() const { return m_dwBodyLen; }

protected:
    WORD m_wFunction;
    CClibString m_strName;
    HJSONVARIANT m_hOption;
};

class CTAJob_InetTJS : public CTAJob_InetKwL {
    DECLARE_RTCLASS(CTAJob_InetTJS)
};

class CTAJob_IX : public CTAJob_InetKwL {
    DECLARE_RTCLASS(CTAJob_IX)
};

class CTAJob_Redirect : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_Redirect)
public:
    CTAJob_Redirect();
    ~CTAJob_Redirect() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    void GetName(CClibString& strName) override;
    void OnExecute() override;

private:
    WORD m_wReqNo;
    BYTE m_bTarget;
    BYTE m_bUseBridge;
};

class CTAJob_Version : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_Version)
public:
    CTAJob_Version();
    ~CTAJob_Version() override;

    void OnExecute() override;
};
