// The name servers of the system resolver, for the open job's IPv6 check.
#pragma once

#include <cstddef>

// Writes every IPv4 or IPv6 name server of the resolver configuration in
// text form, each followed by a line feed, into the buffer (cut to its
// size); an empty text when there is none. The count of servers listed.
int SessionListNameServers(char* pBuffer, size_t nSize);
// The same from a given resolver configuration file.
int SessionListNameServersFrom(const char* lpszPath, char* pBuffer, size_t nSize);
