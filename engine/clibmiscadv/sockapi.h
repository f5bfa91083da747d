// Socket and completion-port wrappers in the style of the Win32 socket calls.
//
// Every wrapper clears *pdwError first and reports a failure through it: the
// platform's error number, or one of the library's codes of sockcodes.h.
// Every socket made here is registered with the socket-context map, which is
// what lets overlapped operations be posted to a completion port.
#pragma once

#include <sys/socket.h>

#include "iocpinst.h"
#include "safevcrt_net.h"
#include "sockcodes.h"

// The bytes of one overlapped send or receive: the first two fields say what
// to post; the wrapper stores the length it posted in the third.
typedef struct tagSOCKTRANSFER {
    DWORD dwRemaining;  // bytes still to move
    LPBYTE lpNext;      // address of the next byte to move
    DWORD dwPosted;     // length of the operation last posted
} SOCKTRANSFER, *LPSOCKTRANSFER;

// ---- Completion ports ------------------------------------------------------

// A port with one I/O thread when dwFlag is non-zero (sockets can be bound to
// it), none when dwFlag is 0. NULL with SOCKERR_PORT_CREATE when epoll could
// not be made. nConcurrency is not used: any number of threads may fetch.
CIocpInst* CreateIoCompletionPort(UINT64 u64Owner, LONG nConcurrency, DWORD dwCapacity,
                                  DWORD dwFlag, DWORD* pdwError);
// Destroys the port (NULL is ignored).
void CloseCompletionPort(CIocpInst* pPort);
// Associates a registered socket with a port and a key. SOCKERR_INVALID_HANDLE
// for an invalid or unknown socket, or a port without I/O threads.
BOOL BindSocketToPort(SOCKET hSocket, CIocpInst* pPort, UINT64 u64Key, LONG nConcurrency,
                      DWORD* pdwError);
// One finished operation (see CIocpInst::FetchCompletion); nTimeout in ms,
// -1 = no limit. SOCKERR_INVALID_HANDLE without port.
BOOL GetQueuedCompletionStatus(CIocpInst* pPort, DWORD* pdwBytes, UINT64* pu64Key,
                               LPIOCPOPERATION* ppRecord, LONG nTimeout, DWORD* pdwError);
// With a record: queues it as a finished posted completion (kind 64) carrying
// the byte count and key. Without: queues a wake-up without record (read by
// I/O threads as the request to quit). FALSE with SOCKERR_INVALID_HANDLE
// without port.
BOOL PostQueuedCompletionStatus(CIocpInst* pPort, DWORD dwBytes, UINT64 u64Key,
                                LPIOCPOPERATION pRecord, DWORD* pdwError);

// ---- Sockets ---------------------------------------------------------------

// A TCP (bStream) or UDP socket, IPv4 for nFamily 0 or AF_INET, else IPv6,
// close-on-exec, registered with the socket-context map. INVALID_SOCKET on
// failure. nFlag is kept for the caller's own use and not examined.
SOCKET SockCreate(int nFamily, BOOL bStream, int nFlag, DWORD* pdwError);
// Sets an option matched by (level, name). Accepted without being applied:
// the buffer sizes (SOL_SOCKET SO_SNDBUF / SO_RCVBUF, so the system keeps
// tuning them), SOL_SOCKET SO_DEBUG and option -1 at any level. Everything
// else, TCP_NODELAY included, is set.
BOOL SockSetOpt(SOCKET hSocket, int nLevel, int nOption, const void* lpValue, int nLength,
                DWORD* pdwError);
BOOL SockBind(SOCKET hSocket, const struct sockaddr* lpAddr, int nLength, DWORD* pdwError);
BOOL SockSetNonBlocking(SOCKET hSocket, BOOL bOn, DWORD* pdwError);
// A plain connect (blocking unless the socket is non-blocking).
BOOL SockConnect(SOCKET hSocket, const struct sockaddr* lpAddr, int nLength, DWORD* pdwError);
// Bytes sent, or -1: an interrupted call or a full socket gives
// SOCKERR_WOULD_BLOCK. Never raises SIGPIPE.
int SockSend(SOCKET hSocket, const void* lpBuffer, int nLength, DWORD* pdwError);
// As SockSend, but never waits, whatever the socket's own mode: a socket
// without room gives -1 with SOCKERR_WOULD_BLOCK. bMore says that more bytes
// of the same message follow at once: the system may hold these back to
// send them together with those.
int SockSendNow(SOCKET hSocket, const void* lpBuffer, int nLength, BOOL bMore, DWORD* pdwError);
// Bytes received, 0 (with SOCKERR_PEER_CLOSED) when the peer has closed, or
// -1: an interrupted call or no data gives SOCKERR_WOULD_BLOCK.
int SockRecv(SOCKET hSocket, void* lpBuffer, int nLength, DWORD* pdwError);
// Unregisters the socket and closes it; its pending operations complete with
// SOCKERR_ABORTED. INVALID_SOCKET is ignored.
void SockClose(SOCKET hSocket);

// Overlapped operations. Each returns TRUE with SOCKERR_IO_PENDING when the
// operation was posted: its completion (success or failure) then arrives
// exactly once through the socket's port, carrying the record. FALSE with
// the error when it could not be started (SOCKERR_INVALID_HANDLE for a
// socket without context or not bound to a port); no completion follows.
//
// SockConnectEx makes the socket non-blocking and connects; a connect that
// fails at once for any reason other than being in progress returns FALSE.
BOOL SockConnectEx(SOCKET hSocket, const struct sockaddr* lpAddr, int nLength,
                   LPIOCPOPERATION pRecord, DWORD* pdwError);
// One send of the descriptor's dwRemaining bytes at lpNext (a completion may
// report fewer bytes: post the rest again). dwPosted receives the length.
BOOL SockSendEx(SOCKET hSocket, LPSOCKTRANSFER pTransfer, LPIOCPOPERATION pRecord, DWORD* pdwError);
// One receive of up to dwRemaining bytes into lpNext; 0 bytes with success
// means the peer has closed.
BOOL SockRecvEx(SOCKET hSocket, LPSOCKTRANSFER pTransfer, LPIOCPOPERATION pRecord, DWORD* pdwError);
// Does nothing.
void UpdateConnectContext(SOCKET hSocket);

// ---- Blocking helpers ------------------------------------------------------

// Sends every byte: a send that would block waits (up to 10 ms at a time)
// for room and tries again; any other error gives -1. 0 on success.
int SockSendAll(SOCKET hSocket, const void* lpBuffer, int nLength, DWORD* pdwError);
// Receives into lpBuffer (nSize bytes, nHeld already there) until nWanted
// bytes (at most nSize) are held, waiting up to nWaitSeconds at a time for
// data and 10 seconds in all. Result: the bytes held; 0 with SOCKERR_TIMEOUT
// when the 10 seconds pass; -1 with SOCKERR_TIMEOUT when one wait passes
// without data, with SOCKERR_CLOSED when the peer closed, or with the error.
int SockRecvWait(SOCKET hSocket, void* lpBuffer, int nSize, int nHeld, int nWanted,
                 int nWaitSeconds, DWORD* pdwError);

// ---- Names -----------------------------------------------------------------

// The all-ones address: what ResolveHost gives for a name it could not
// resolve.
IPV6ADDR NoneAddress();
// A text that parses as an address (neither all zero nor all ones) is
// returned as it is; else, with bLookup, the system's resolver answers (the
// first result, an IPv4 one in IPv4 form; all ones when nothing was found);
// without look-up the parsed value (all zero or all ones).
IPV6ADDR ResolveHost(LPCSTR lpszHost, BOOL bLookup);
// TRUE for the all-zero and the all-ones address (nothing resolved).
BOOL IsUnresolvedAddress(const IPV6ADDR& addr);
