// The DES mode 3 step of the enciphered XML file form.
#include "xmlcipher.h"

#include "litexml/xml.h"
#include "tdes.h"

BOOL XmlDesDecipher(LPCSTR lpszKey, BYTE* pBody, DWORD cbBody) {
    if (lpszKey == nullptr || (pBody == nullptr && cbBody != 0)) return FALSE;
    DesContext ctx;
    DesInit(&ctx, lpszKey, 3);
    BOOL bOk = DesDecrypt(&ctx, pBody, cbBody) ? TRUE : FALSE;
    // The key schedules are secrets: wipe them before the frame is reused.
    volatile BYTE* pWipe = reinterpret_cast<volatile BYTE*>(&ctx);
    for (size_t i = 0; i < sizeof(ctx); ++i) pWipe[i] = 0;
    return bOk;
}

void XmlInstallDesCipher() { XmlSetDecipher(XmlDesDecipher); }
