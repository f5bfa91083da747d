// The range downloader's worker: queue, connections, request and reply.
#include "httpdownfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "httpreply.h"
#include "plexsock.h"
#include "safevcrt.h"

namespace {

const int kHeaderRoom = 1024;
const char kRequestFormat[] =
    "GET %s HTTP/1.1\r\nHost: %s\r\nAccept : */*\r\nUser-Agent: GeneralDownloadApplication\r\n"
    "Connection: keep-alive\r\nRange: bytes=%u-%u\r\n\r\n";

std::string Describe(const char* lpszWhat) { return std::string("通信失败-->") + lpszWhat; }

// The downloader whose worker runs on this thread, if any.
thread_local CHttpDownFile* t_pWorkerOf = nullptr;

}  // namespace

CHttpDownFile::CHttpDownFile(CDownNotify* pNotify, ISysRSManager* pRSManager)
    : m_pNotify(pNotify), m_pRSManager(pRSManager), m_worker(4, "DownFile") {}

CHttpDownFile::~CHttpDownFile() { Stop(); }

DWORD CHttpDownFile::Download(LPCSTR lpszHost, LPCSTR lpszPath, DWORD dwOffset, DWORD dwLength) {
    HttpRangeRequest request = {};
    SafeSnprintf(request.szHost, sizeof(request.szHost), "%s", lpszHost ? lpszHost : "");
    SafeSnprintf(request.szPath, sizeof(request.szPath), "%s", lpszPath ? lpszPath : "");
    request.dwOffset = dwOffset;
    request.dwLength = dwLength;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    request.dwID = m_dwNextID;
    m_queue.push_back(request);
    EnsureStarted();
    return m_dwNextID++;
}

void CHttpDownFile::EnsureStarted() {
    // A notify that stopped the downloader and asks again: the worker it runs
    // on simply goes on.
    if (t_pWorkerOf == this) {
        m_bStopped.store(false);
        return;
    }
    // Running, or a model that failed to start (only Stop clears that).
    if (m_pModel != nullptr && !m_bStopped.load()) return;
    // A worker stopped from its own notify has ended (or is ending) by
    // itself: joined here, and its model replaced.
    if (m_bWorkerStarted) {
        m_worker.Stop(m_pRSManager, 0);
        m_bWorkerStarted = false;
    }
    delete m_pModel;
    m_pModel = nullptr;
    m_bStopped.store(false);
    m_pModel = new (std::nothrow) CPlexSockModel(m_pRSManager, 1);
    if (m_pModel == nullptr || !m_pModel->Startup()) {
        m_nStatus.store(-1);
        m_strError = "Startup 失败";
        return;
    }
    m_bWorkerStarted = m_worker.Start(m_pRSManager, &CHttpDownFile::WorkerMain, this) != FALSE;
}

void CHttpDownFile::Stop() {
    CPlexSockModel* pModel = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_bStopped.store(true);
        // Asked from a notify on the worker itself, which cannot join
        // itself: it ends once the notify returns, and the next Download or
        // the destructor joins it.
        if (t_pWorkerOf == this) return;
        pModel = m_pModel;
    }
    // Shutting the model down wakes a transfer blocked in the worker; the
    // worker then ends and destroys its own connections before the join
    // returns, so no socket is freed under it.
    if (pModel != nullptr) pModel->Shutdown();
    if (m_bWorkerStarted) m_worker.Stop(m_pRSManager, 0);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bWorkerStarted = false;
    delete m_pModel;
    m_pModel = nullptr;
}

void* CHttpDownFile::WorkerMain(void* lpThis) {
    t_pWorkerOf = static_cast<CHttpDownFile*>(lpThis);
    t_pWorkerOf->WorkerLoop();
    t_pWorkerOf = nullptr;
    return nullptr;
}

void CHttpDownFile::WorkerLoop() {
    CSingleEvent* pStop = CLiteThread::CurrentStopEvent();
    // The queue is polled every 50 ms while it is empty; requests already
    // queued (the notify usually asks for the next range itself) are served
    // back to back, with only a look at the stop request between them.
    bool bIdle = true;
    while (!(pStop != nullptr && pStop->Wait(bIdle ? 50 : 0)) && !m_bStopped.load()) {
        HttpRangeRequest request;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            bIdle = m_queue.empty();
            if (bIdle) continue;
            request = m_queue.front();
            m_queue.pop_front();
        }
        Connection& conn = m_connections[request.szHost];
        if (conn.pSock == nullptr) conn.pSock = new (std::nothrow) CPlexSock(m_pModel, 0, FALSE);
        Serve(request, conn);
    }
    for (auto& entry : m_connections) {
        CloseConnection(entry.second);
    }
    m_connections.clear();
    m_pBuffer.reset();
    m_nBufferSize = 0;
    if (CSingleEvent* pExited = CLiteThread::CurrentExitedEvent()) pExited->Set();
}

void CHttpDownFile::CloseConnection(Connection& conn) {
    if (conn.pSock != nullptr) {
        conn.pSock->Close();
        delete conn.pSock;
    }
    conn.pSock = nullptr;
    conn.bConnected = false;
}

int CHttpDownFile::Fail(int nStatus, const std::string& strText) {
    m_nStatus.store(nStatus);
    m_strError = strText;
    return nStatus;
}

bool CHttpDownFile::EnsureBuffer(size_t nSize, size_t nKeep) {
    if (nSize <= m_nBufferSize) return true;
    char* pBuffer = new (std::nothrow) char[nSize];
    if (pBuffer == nullptr) return false;
    if (nKeep > 0) memcpy(pBuffer, m_pBuffer.get(), nKeep);
    m_pBuffer.reset(pBuffer);
    m_nBufferSize = nSize;
    return true;
}

void CHttpDownFile::Serve(const HttpRangeRequest& request, Connection& conn) {
    m_nStatus.store(0);
    m_strError.clear();
    char szText[1024];
    SafeSnprintf(szText, sizeof(szText), kRequestFormat, request.szPath, request.szHost,
                 request.dwOffset, request.dwOffset + request.dwLength - 1);
    size_t nSize = 0;
    size_t nHeaderSize = 0;
    if (SendAndReceive(conn, request, szText, &nSize, &nHeaderSize) != 0) {
        // The stream is in an unknown state after a failure: the next request
        // to the host connects again.
        CloseConnection(conn);
        m_pNotify->RangeNotify(request.dwID, request.szPath, m_nStatus.load(), "", 0,
                               m_strError.c_str(), static_cast<int>(m_strError.size()));
        return;
    }
    HttpRangeReply reply;
    const std::string strHeader(m_pBuffer.get(), nHeaderSize);
    HttpReadRangeReply(strHeader.c_str(), request.dwOffset, request.dwLength, &reply);
    m_nStatus.store(static_cast<int>(reply.nStatus));
    if (reply.bClose) CloseConnection(conn);
    m_pNotify->RangeNotify(request.dwID, request.szPath, static_cast<int>(reply.nStatus),
                           reply.strETag.c_str(), static_cast<int>(reply.nTotal),
                           m_pBuffer.get() + nHeaderSize, static_cast<int>(nSize - nHeaderSize));
}

int CHttpDownFile::SendAndReceive(Connection& conn, const HttpRangeRequest& request,
                                  const char* lpszText, size_t* pnSize, size_t* pnHeaderSize) {
    if (conn.pSock == nullptr) return Fail(-1, "连接无效!!");
    if (!conn.bConnected) {
        char szName[256];
        SafeSnprintf(szName, sizeof(szName), "%s", request.szHost);
        long nPort = 80;
        if (char* pColon = strchr(szName, ':')) {
            *pColon = '\0';
            char szPort[16];
            SafeSnprintf(szPort, sizeof(szPort), "%s", pColon + 1);
            szPort[strcspn(szPort, ":")] = '\0';
            nPort = atol(szPort);
        }
        if (conn.pSock->Connect(szName, static_cast<WORD>(nPort)) < 0)
            return Fail(-2, "连接无效!!");
        conn.bConnected = true;
    }
    const LONG nSent = conn.pSock->Send(lpszText, static_cast<DWORD>(strlen(lpszText)));
    if (nSent < 1) return Fail(nSent, Describe("发送失败!!!"));

    const size_t nCapacity = size_t(request.dwLength) + kHeaderRoom;
    if (!EnsureBuffer(nCapacity, 0)) return Fail(-2, Describe("接受缓冲区溢出!!!"));
    char* pBuffer = m_pBuffer.get();
    size_t nRead = 0;
    size_t nEnd = std::string::npos;
    for (int nTry = 0; nTry < 3 && nEnd == std::string::npos; ++nTry) {
        if (nRead >= nCapacity) return Fail(-2, Describe("接受缓冲区溢出!!!"));
        const LONG nGot = conn.pSock->Recv(pBuffer + nRead, 10, DWORD(nCapacity - nRead));
        if (nGot < 1) return Fail(-1, Describe("接受失败!!!"));
        nRead += size_t(nGot);
        nEnd = std::string_view(pBuffer, nRead).find("\r\n\r\n");
    }
    if (nEnd == std::string::npos) return Fail(-2, Describe("数据包过大!!!"));
    *pnHeaderSize = nEnd + 4;
    const std::string strHeader(pBuffer, *pnHeaderSize);
    HttpRangeReply reply;
    if (const char* pWhy =
            HttpReadRangeReply(strHeader.c_str(), request.dwOffset, request.dwLength, &reply))
        return Fail(-2, Describe("数据包格式错误!!!") + "(" + pWhy + ")");
    // The body is within the range asked, but the header may have taken more
    // than kHeaderRoom: the buffer grows to the whole reply.
    const size_t nFull = *pnHeaderSize + size_t(reply.nContentLength);
    if (nRead < nFull) {
        if (!EnsureBuffer(nFull, nRead)) return Fail(-2, Describe("接受缓冲区溢出!!!"));
        pBuffer = m_pBuffer.get();
        const DWORD dwMissing = DWORD(nFull - nRead);
        const LONG nGot = conn.pSock->Recv(pBuffer + nRead, dwMissing, dwMissing);
        if (nGot != LONG(dwMissing)) {
            if (nGot > 0) nRead += size_t(nGot);
            char szText[160];
            SafeSnprintf(szText, sizeof(szText), "(HeaderSize=%d,DataLength=%d,ReceiveBufLen=%d)",
                         int(*pnHeaderSize), int(reply.nContentLength), int(nRead));
            return Fail(-1, Describe("接受失败") + szText);
        }
        nRead = nFull;
    }
    // Bytes past the body (a server that sent more than it announced) are
    // dropped.
    *pnSize = nFull < nRead ? nFull : nRead;
    return 0;
}
