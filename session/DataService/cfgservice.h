// The configuration service "CfgService": reads and writes one value of a
// configuration file on behalf of a JSON request ("CfgData").
#pragma once

#include "dataservicebase.h"

namespace zav {
namespace mobile {

class CCfgService : public CDataServiceBase {
public:
    explicit CCfgService(IAppCore* pAppCore) : CDataServiceBase(nullptr, pAppCore, "CfgService") {}

    int SetOption(const char* lpszKey, ...) override {
        (void)lpszKey;
        return 0;
    }
    // "CfgData" (JSON text, text length, output buffer, output size).
    int Execute(const char* lpszKey, ...) override;
    int Run(UINT64, const char*, DWORD) override { return 0; }
};

}  // namespace mobile
}  // namespace zav
