#include "dataservices.h"

#include <new>

#include "cfgservice.h"
#include "datacache.h"
#include "datamodel.h"
#include "errorservice.h"
#include "hqdatamaintainsvr.h"
#include "selfstockds.h"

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

}  // namespace

void DataServicesRegisterAll() {
    DataModelRegisterServiceIfAbsent("CfgService", CreateCfgService);
    DataModelRegisterServiceIfAbsent("ErrorSvc", CreateErrorService);
    DataModelRegisterServiceIfAbsent("DataCache", CreateDataCache);
    DataModelRegisterServiceIfAbsent("SelfStockDS", CreateSelfStockDS);
    DataModelRegisterServiceIfAbsent("HQDataMaintainSvr", CreateHQDataMaintainSvr);
}
