// Result codes and texts of the RPC jobs (beside those of the INET jobs).
#pragma once

#include "tainettexts.h"

#define TARPC_TEXT_NO_USER "RPC check Vritual user"
#define TARPC_TEXT_SEQUENCE "MakeRPCInvokeSequence Failed"
