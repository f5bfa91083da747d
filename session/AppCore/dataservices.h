// Gives the data model the factories of the data services built so far.
#pragma once

// Gives the data model every built data service's factory, leaving in place
// a factory given before (a test's own). Safe to call more than once.
void DataServicesRegisterAll();
