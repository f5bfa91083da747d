// Test helper: the IX answer of a named service as a server would write it,
// made with the client's own codec (for tests of what reads it).
#pragma once

#include <string>
#include <vector>

#include "feature/iximplv2.h"

namespace ixtest {

// An IX answer of a named service: fields, rows and the return line.
inline std::string IXAnswer(const char* lpszName, int nReturn, const char* lpszMsg,
                            const std::vector<std::string>& fields,
                            const std::vector<std::vector<std::string>>& rows) {
    char szReq[256];
    CIXCommon req;
    req.CreateStructToNodeWrite(lpszName, szReq, sizeof(szReq));
    req.ModifyPkgOpt(0x200, 0);
    std::string strBuffer(200000, '\0');
    CIXCommon ix;
    if (!ix.CreateStructToHostWrite(lpszName, &strBuffer[0], (DWORD)strBuffer.size(), req.GetSpec(),
                                    FALSE))
        return "";
    ix.ModifyOpenMode(0x10, 0);
    ix.ModifyPkgOpt(0, 0x400);
    for (const std::string& f : fields) ix.AddField(f.c_str());
    for (const auto& row : rows) {
        for (const std::string& v : row) ix.AddItemValue(v.c_str(), FALSE);
        ix.AddEOL();
    }
    ix.SetReturn(nReturn, lpszMsg, (int)rows.size());
    return std::string(ix.GetBuffer(), ix.GetLength());
}

}  // namespace ixtest
