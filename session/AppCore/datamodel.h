// The data model: the registry behind every configuration file and every
// named data service of the session layer.
//
// Each configuration file is opened once per path and kept until the data
// model goes (a later open of the path returns the same object, whatever kind
// is asked then). Each data service is created once per client key (the
// per-session client, or NULL for the whole application) and name, through
// the factory of its name; a client's services stay until the client is
// deleted, those of the whole application until the data model goes.
//
// Every operation holds the data model's recursive lock, so file and service
// constructors may call back into it.
#pragma once

#include "collection/coll.h"
#include "gnu2win.h"
#include "mt.h"
#include "zavmobile.h"

// Makes the data service of a name for a client key and the core; NULL when
// it cannot be made.
typedef zav::mobile::IDataService* (*PFN_CREATEDATASERVICE)(zav::mobile::IMBClient* pClientKey,
                                                            zav::mobile::IAppCore* pAppCore);

// The names the data model creates services for: "SelfStockDS",
// "HQDataService", "CfgService", "UpgradeService", "DataCache", "ErrorSvc"
// and "HQDataMaintainSvr". Each service's own code gives its factory here;
// a name of the table whose factory has not been given yet creates nothing.
// FALSE for a name outside the table. NULL takes the factory back.
BOOL DataModelRegisterService(const char* lpszName, PFN_CREATEDATASERVICE pfnCreate);
// The same, leaving a factory already given in place.
BOOL DataModelRegisterServiceIfAbsent(const char* lpszName, PFN_CREATEDATASERVICE pfnCreate);

class CDataModel : public zav::mobile::IDataModel {
public:
    explicit CDataModel(zav::mobile::IAppCore* pAppCore);
    // Destroys every service, then every file (each without its hooks; a
    // changed JSON file saves itself as it goes).
    ~CDataModel() override;

    CDataModel(const CDataModel&) = delete;
    CDataModel& operator=(const CDataModel&) = delete;

    zav::mobile::ILocalCfg* OpenLocalCfg(const char* lpszPath, DWORD dwKind,
                                         BOOL bReadOnly) override;
    zav::mobile::ILocalCfg* FindLocalCfg(const char* lpszPath) override;
    // Empties a registered file's content; the object stays registered.
    void CloseLocalCfg(const char* lpszPath) override;
    zav::mobile::IDataService* GetDataService(zav::mobile::IMBClient* pClientKey,
                                              const char* lpszName) override;
    zav::mobile::IDataService* GetSessionDataService(zav::mobile::ISession* pSession,
                                                     const char* lpszName) override;
    int AddCfgHook(zav::mobile::IConfigHook* pHook) override;
    int RemoveCfgHook(zav::mobile::IConfigHook* pHook) override;

    // A client is about to be deleted: every service is told
    // (CDataServiceBase::OnClientGone), then the client's own services are
    // taken out and destroyed (each stops its work and takes its hook off
    // the client's session as it goes). A client made later at the same
    // address gets services of its own.
    void ForgetClient(zav::mobile::IMBClient* pClient);

    // The service of the client key and name when it has been created;
    // creates nothing.
    zav::mobile::IDataService* FindDataService(zav::mobile::IMBClient* pClientKey,
                                               const char* lpszName);

private:
    // Calls the function with every registered file, under the lock.
    template <typename Fn>
    void ForEachFile(Fn fn);
    // Step 3 of GetDataService: the factory's service of the name, or NULL
    // with a warning.
    zav::mobile::IDataService* CreateService(zav::mobile::IMBClient* pClientKey,
                                             const char* lpszName);

    zav::mobile::IAppCore* m_pIAppCore;
    CClibMapPtrToPtr m_mapServices;  // IMBClient* -> CClibMapStrToPtr* (name -> IDataService*)
    CClibMapStrToPtr m_mapFiles;     // path -> ILocalCfg*, owned
    CRITICAL_SECTION m_cs;
};
