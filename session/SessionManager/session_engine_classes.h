// The engine's classes of the protocol families the session layer uses.
#pragma once

// Gives the engine the peer class, the application-layer jobs, the INET
// client ("CT_INET") with its jobs and the 5X-over-HTTP client ("CT_5XH")
// with its jobs, once per process. The engine knows a client or job class
// only once its family has given it, so this runs before the first engine
// is made.
void SessionRegisterEngineClasses();
