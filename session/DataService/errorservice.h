// The error notice service "ErrorSvc": watches every session's completed
// jobs and turns failed quote requests (and failed cache notices) into one
// "ErrorNotify" local event per error text within the re-notice interval.
#pragma once

#include <string>
#include <unordered_map>

#include "dataservicebase.h"

namespace zav {
namespace mobile {

class CErrorService : public CDataServiceBase {
public:
    explicit CErrorService(IAppCore* pAppCore);
    ~CErrorService() override;

    int Run(UINT64, const char*, DWORD) override { return 0; }
    DWORD OnRecvAfter(ISession* pSession, SessionEventRecord* pRecord) override;
    DWORD GetReNotifySeconds() const { return m_dwReNotify; }

private:
    // Only the completion thread reads and writes the notice times.
    std::unordered_map<std::string, DWORD> m_mapNoticeTimes;
    DWORD m_dwReNotify = 4;
};

}  // namespace mobile
}  // namespace zav
