// Socket handle type and the library's own socket codes.
//
// Every socket and completion-port wrapper reports a failure as a 32-bit code:
// either the platform's error number (errno) or one of the codes below, which
// lie above every errno value so the two never collide.
#pragma once

#include "wintypes.h"

typedef int SOCKET;
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)

#define SOCKERR_QUEUE_CLOSED 17000     // the completion queue was closed
#define SOCKERR_PORT_TIMEOUT 17001     // a wait on a completion port timed out
#define SOCKERR_INVALID_HANDLE 17002   // no port, invalid socket, or socket without context
#define SOCKERR_IO_PENDING 17003       // the operation was posted (the normal result)
#define SOCKERR_WOULD_BLOCK 17004      // interrupted, or no data / no room right now
#define SOCKERR_PEER_CLOSED 17005      // a receive returned 0 bytes
#define SOCKERR_CANCELLED 17006        // a blocking call was cancelled by Shutdown
#define SOCKERR_CLOSED 17007           // a completed transfer of 0 bytes
#define SOCKERR_ABORTED 17008          // the operation was aborted by a close of its socket
#define SOCKERR_HOST_UNRESOLVED 17009  // a host address could not be resolved
#define SOCKERR_TIMEOUT 17010          // a wait timed out (queue wait, receive wait)
#define SOCKERR_PORT_CREATE 17013      // a completion port could not be created
#define SOCKERR_NOT_RUNNING 17014      // the socket model is not running
