// Network-address and MAC helpers of the safe C runtime.
//
// Every address is kept in one 16-byte form, IPV6ADDR: an IPv6 address in
// network byte order, with an IPv4 address a.b.c.d held IPv4-compatible
// (twelve zero bytes, then a, b, c, d). Wherever an IPv4 value is taken from
// an IPV6ADDR, the loopback ::1 counts as 127.0.0.1.
//
// An IPv4 value is a DWORD holding a, b, c, d in memory order (network byte
// order), as in sockaddr_in. A MAC value is a UINT64 whose six low bytes in
// memory order are the address; its two high bytes are 0.
#pragma once

#include <sys/socket.h>

#include "wintypes.h"

typedef struct tagIPV6ADDR {
    BYTE bytes[16];
} IPV6ADDR;

// ---- IPv4 ------------------------------------------------------------------

// Dotted text "a.b.c.d" (blanks anywhere ignored, each number cut to 8 bits);
// 0 unless the text has exactly four parts.
DWORD ParseIPv4(LPCSTR lpszText);
void CopyIPv4(DWORD dwSource, DWORD* lpDest);
// The IPv4 value of a sockaddr_in.
DWORD SockAddrGetIPv4(const struct sockaddr* lpAddr);

// ---- IPV6ADDR --------------------------------------------------------------

// The address of a sockaddr_in (IPv4-compatible) or sockaddr_in6; the zero
// address for NULL.
IPV6ADDR SockAddrToIPv6Addr(const struct sockaddr* lpAddr);
IPV6ADDR IPv4ToIPv6Addr(const DWORD* lpIPv4);
// Dotted IPv4 text (any text holding a '.') or colon IPv6 text; the zero
// address for anything else.
IPV6ADDR ParseIPAddress(LPCSTR lpszText);
// Fills a socket address for addr and port (host order). nFamily 0 picks
// AF_INET for an IPv4-compatible address, else AF_INET6; AF_INET writes a
// sockaddr_in (16 bytes), any other family a sockaddr_in6 (28 bytes) whose
// family field is nFamily. *lpLength, when given, receives the size.
// lpRecord must have room for a sockaddr_in6 unless the IPv4 form is chosen.
void IPv6AddrToSockAddr(const IPV6ADDR& addr, WORD wPort, int nFamily, struct sockaddr* lpRecord,
                        socklen_t* lpLength);
BOOL IsIPv4Address(const IPV6ADDR& addr);
// The IPv4 value of an IPv4-compatible address (::1 gives 127.0.0.1), else 0.
DWORD IPv6AddrToIPv4(const IPV6ADDR& addr);
void CopyIPv6Addr(const IPV6ADDR& addr, IPV6ADDR* lpDest);
// The difference of the first unequal bytes, or 0.
int CompareIPv6Addr(const IPV6ADDR& a, const IPV6ADDR& b);
// "a.b.c.d" for an IPv4-compatible address, else the compressed IPv6 form
// (the longest zero run, even a single group, written "::").
LPSTR FormatIPAddress(const IPV6ADDR& addr, LPSTR lpBuffer, int nSize);
// FALSE for link- and site-local IPv6 and for unspecified, loopback, private,
// 169.x.x.x and x.x.x.255 IPv4 addresses.
BOOL IsPublicAddress(const IPV6ADDR& addr);

// ---- MAC values ------------------------------------------------------------

// Twelve hexadecimal digits, or six pairs with any separators (17 characters).
UINT64 ParseMacAddress(LPCSTR lpszText);
// Twelve upper-case hexadecimal digits.
LPSTR FormatMacAddress(UINT64 nMac, LPSTR lpBuffer, int nSize);
// The pseudo MAC FF, bByte, a, b, c, d.
UINT64 MakeMacFromIPv4(const DWORD* lpIPv4, BYTE bByte);
// The pseudo MAC FF, E0 and four random bytes from the kernel's random source.
UINT64 RandomMacAddress();
