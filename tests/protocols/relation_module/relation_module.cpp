// A relation module for tests: it records every event the engine gives it,
// with its data pointer, for the test to read back through its other
// exports.
#include <cstring>

extern "C" {

static char g_szEvents[4096];
static void* g_apData[64];
static int g_nEvents;

int ClientNotify(void* lpEngine, unsigned int dwReserved, const char* lpszEvent, void* lpData) {
    (void)lpEngine;
    (void)dwReserved;
    size_t n = strlen(g_szEvents);
    if (lpszEvent != nullptr && n + strlen(lpszEvent) + 2 < sizeof(g_szEvents)) {
        if (n > 0) g_szEvents[n++] = ',';
        strcpy(g_szEvents + n, lpszEvent);
    }
    if (g_nEvents < 64) g_apData[g_nEvents] = lpData;
    ++g_nEvents;
    return 0;
}

// The events so far, joined by ","; the data of event nIndex.
const char* RelationEvents(void) { return g_szEvents; }
void* RelationEventData(int nIndex) {
    return nIndex >= 0 && nIndex < 64 && nIndex < g_nEvents ? g_apData[nIndex] : nullptr;
}
void RelationReset(void) {
    g_szEvents[0] = 0;
    g_nEvents = 0;
}
}  // extern "C"
