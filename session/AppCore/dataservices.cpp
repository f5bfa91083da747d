#include "dataservices.h"

#include <new>

#include "cfgservice.h"
#include "datacache.h"
#include "datamodel.h"
#include "errorservice.h"
#include "hqdatamaintainsvr.h"
#include "hqdataservice.h"
#include "selfstockds.h"
#include "upgradeservice.h"

using namespace zav::mobile;

namespace {

IDataService* CreateCfgService(IMBClient*, IAppCore* pAppCore) {
    return new (std::nothrow) CCfgService(pAppCore);
}
// The error service ignores any client it is given.
IDataService* CreateErrorService(IMBClient*, IAppCore* pAppCore) {
    return new (std::nothrow) CErrorService(pAppCore);
}
IDataService* CreateDataCache(IMBClient*, IAppCore* pAppCore) {
    return new (std::nothrow) CDataCache(pAppCore);
}

// One quote maintenance service for the whole application.
IDataService* CreateHQDataMaintainSvr(IMBClient*, IAppCore* pAppCore) {
    return new (std::nothrow) CHQDataMaintainSvr(pAppCore);
}

IDataService* CreateSelfStockDS(IMBClient* pClient, IAppCore* pAppCore) {
    return new (std::nothrow) CSelfStockDS(pClient, pAppCore);
}

IDataService* CreateHQDataService(IMBClient* pClient, IAppCore* pAppCore) {
    return new (std::nothrow) CHQDataService(pClient, pAppCore);
}

IDataService* CreateUpgradeService(IMBClient* pClient, IAppCore* pAppCore) {
    return new (std::nothrow) CUpgradeService(pClient, pAppCore);
}

}  // namespace

void DataServicesRegisterAll() {
    DataModelRegisterServiceIfAbsent("CfgService", CreateCfgService);
    DataModelRegisterServiceIfAbsent("ErrorSvc", CreateErrorService);
    DataModelRegisterServiceIfAbsent("DataCache", CreateDataCache);
    DataModelRegisterServiceIfAbsent("SelfStockDS", CreateSelfStockDS);
    DataModelRegisterServiceIfAbsent("HQDataMaintainSvr", CreateHQDataMaintainSvr);
    DataModelRegisterServiceIfAbsent("HQDataService", CreateHQDataService);
    DataModelRegisterServiceIfAbsent("UpgradeService", CreateUpgradeService);
}
