// Byte ranges of files from plain HTTP/1.1 servers, one range per request,
// fetched in order on the worker thread "DownFile" over PLEX sockets with one
// kept-alive connection per host. Each reply, or the failure, goes to the
// CDownNotify on the worker thread; resuming is the caller's business.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "clibmisc/mt.h"
#include "wintypes.h"

class CPlexSock;
class CPlexSockModel;
class ISysRSManager;

class CDownNotify {
public:
    virtual ~CDownNotify() {}
    // A reply: its HTTP status, ETag (or Last-Modified), the file's total
    // size from Content-Range and the body. A failure: a status that is not
    // an HTTP code (0 or negative), an empty ETag and the error text as data.
    virtual void RangeNotify(DWORD dwID, LPCSTR lpszPath, int nStatus, LPCSTR lpszETag, int nTotal,
                             const char* pData, int nLength) = 0;
};

struct HttpRangeRequest {
    DWORD dwID;
    char szHost[256];  // host[:port]
    char szPath[260];
    DWORD dwOffset;
    DWORD dwLength;
};

class CHttpDownFile {
public:
    CHttpDownFile(CDownNotify* pNotify, ISysRSManager* pRSManager);
    virtual ~CHttpDownFile();
    CHttpDownFile(const CHttpDownFile&) = delete;
    CHttpDownFile& operator=(const CHttpDownFile&) = delete;

    // Queues a range and starts the worker when needed; the request's id.
    DWORD Download(LPCSTR lpszHost, LPCSTR lpszPath, DWORD dwOffset, DWORD dwLength);
    // Ends the worker (waking a blocked transfer) and its connections; queued
    // requests stay queued for the next Download.
    void Stop();

    int GetStatus() const { return m_nStatus.load(); }

private:
    struct Connection {
        CPlexSock* pSock = nullptr;
        bool bConnected = false;
    };

    void EnsureStarted();
    static void* WorkerMain(void* lpThis);
    void WorkerLoop();
    void Serve(const HttpRangeRequest& request, Connection& conn);
    // Sends the request and receives its reply into m_pBuffer: the reply's
    // size (header and body) and the header's. 0, or the failure's status.
    int SendAndReceive(Connection& conn, const HttpRangeRequest& request, const char* lpszText,
                       size_t* pnSize, size_t* pnHeaderSize);
    // At least nSize bytes of buffer, the first nKeep kept; false when no
    // memory is left.
    bool EnsureBuffer(size_t nSize, size_t nKeep);
    int Fail(int nStatus, const std::string& strText);
    void CloseConnection(Connection& conn);

    CDownNotify* m_pNotify;
    ISysRSManager* m_pRSManager;
    CPlexSockModel* m_pModel = nullptr;
    DWORD m_dwNextID = 1;
    std::recursive_mutex m_lock;  // the queue, the model and the next id
    std::deque<HttpRangeRequest> m_queue;
    CLiteThread m_worker;
    bool m_bWorkerStarted = false;
    // The worker's own: created, used and destroyed on the worker thread.
    std::map<std::string, Connection> m_connections;
    // The receive buffer, kept from range to range so that its pages stay
    // mapped; grown when a range needs more.
    std::unique_ptr<char[]> m_pBuffer;
    size_t m_nBufferSize = 0;
    std::string m_strError;
    std::atomic<int> m_nStatus{0};
    std::atomic<bool> m_bStopped{false};
};
