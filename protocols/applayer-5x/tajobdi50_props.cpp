// CTAJob_DI50: the properties of the 5X trading jobs. "FuncID" and
// "FuncType" take their value directly; the parameter properties take a
// pointer to a record of machine words holding their values in order.
#include <cstring>

#include "rovedcore.h"
#include "tajobdi50.h"
#include "talog.h"

namespace {

WORD FieldOf(const UINT_PTR* p) { return (WORD)p[0]; }

}  // namespace

int CTAJob_DI50::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "FuncID") == 0) {
        SetFunction(GetFuncType(), (WORD)va_arg(args, DWORD));
        return 0;
    }
    if (strcmp(lpszName, "FuncType") == 0) {
        SetFunction((BYTE)va_arg(args, DWORD), GetFuncID());
        return 0;
    }
    if (strcmp(lpszName, "ParamSet") == 0) {
        SetParameters(va_arg(args, const CTcParameterSet*));
        return 0;
    }
    static const char* const kRecords[] = {"ParamByte",  "ParamDword",  "ParamInt",   "ParamLong",
                                           "ParamFloat", "ParamString", "ParamBytes", "JobLong"};
    BOOL bRecord = FALSE;
    for (const char* k : kRecords) bRecord = bRecord || strcmp(lpszName, k) == 0;
    if (!bRecord) {
        TALog(TALOG_DETAIL, "CTAJob_DI50::_set NOT FOUND %s", lpszName);
        return 0;
    }
    const UINT_PTR* p = va_arg(args, const UINT_PTR*);
    if (p == NULL) return 0;
    CTcParameterSet* pParams = GetParameters();
    if (strcmp(lpszName, "ParamByte") == 0) {
        pParams->SetByte(FieldOf(p), (BYTE)p[1]);
    } else if (strcmp(lpszName, "ParamDword") == 0) {
        pParams->SetDword(FieldOf(p), (DWORD)p[1]);
    } else if (strcmp(lpszName, "ParamInt") == 0 || strcmp(lpszName, "ParamLong") == 0) {
        pParams->SetLong(FieldOf(p), (LONG)(int32_t)(uint32_t)p[1]);
    } else if (strcmp(lpszName, "ParamFloat") == 0) {
        // The word holds the bits of a double.
        double d = 0;
        memcpy(&d, &p[1], sizeof(d));
        pParams->SetFloat(FieldOf(p), (int)p[2], (float)d);
    } else if (strcmp(lpszName, "ParamString") == 0) {
        pParams->SetString(FieldOf(p), reinterpret_cast<LPCSTR>(p[1]), (BOOL)(p[2] != 0));
    } else if (strcmp(lpszName, "ParamBytes") == 0) {
        pParams->SetBytes(FieldOf(p), reinterpret_cast<const void*>(p[1]), (WORD)p[2],
                          (BOOL)(p[3] != 0), TRUE);
    } else {  // "JobLong"
        SetSiteId((DWORD)p[0], (DWORD)p[1]);
    }
    return 0;
}

int CTAJob_DI50::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (TAGetJobProperty(this, m_pEngine, dynamic_cast<CTAClient*>(m_pCaller), GetClassName(),
                         m_dwJobType, lpszName, args))
        return 0;
    if (strcmp(lpszName, "ParamSet") == 0) {
        if (CTcParameterSet** p = va_arg(args, CTcParameterSet**)) *p = GetParameters();
    } else if (strcmp(lpszName, "JobIXCommon") == 0 && GetIXCommon() != NULL) {
        if (CIXCommon** p = va_arg(args, CIXCommon**)) *p = GetIXCommon();
    } else {
        TALog(TALOG_DETAIL, "CTAJob_DI50::_get NOT FOUND %s", lpszName);
    }
    return 0;
}
