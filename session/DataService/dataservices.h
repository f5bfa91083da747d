// Gives the data model the factories of the data services built so far.
#pragma once

// Registers every built data service's factory with DataModelRegisterService.
// Safe to call more than once.
void DataServicesRegisterAll();
