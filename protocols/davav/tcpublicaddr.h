// The public-address query of the trading client (see tcpublicaddr.cpp).
#pragma once

#include "safevcrt_net.h"
#include "wintypes.h"

// Size of the answer body buffer: a body this long or longer fails.
#define TC_PUBLIC_ADDRESS_BUFFER 32804

// Asks a quote host for this client's public address: the given host when
// it is a public address, else a host of the "HQHOST" section of
// connect.cfg in the folder (when it names one), else the given host. The
// connection's address family is the chosen host's. Blocking, within the
// host search's connect wait and the given wait for each receive: run it
// on a thread of its own. FALSE leaves *pAddress untouched.
BOOL TcQueryPublicAddress(LPCSTR lpszHost, WORD wPort, LPCSTR lpszFolder, DWORD dwWaitSeconds,
                          IPV6ADDR* pAddress);
