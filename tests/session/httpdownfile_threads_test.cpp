// The range downloader, whose worker thread runs beside the caller's,
// against lighttpd on 127.0.0.1 and against an in-test server that
// misbehaves: every reply or failure reaches the notify with its status, and
// a failed or closed connection is made again for the next range.
#include "httpdownfile.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "httpreply.h"
#include "proxy_process.h"
#include "rsmanager.h"
#include "temp_folder.h"

namespace {

struct Reply {
    DWORD dwID;
    std::string strPath;
    int nStatus;
    std::string strETag;
    int nTotal;
    std::string strData;
};

class Collector : public CDownNotify {
public:
    void RangeNotify(DWORD dwID, LPCSTR lpszPath, int nStatus, LPCSTR lpszETag, int nTotal,
                     const char* pData, int nLength) override {
        std::lock_guard<std::mutex> lock(m_mu);
        m_replies.push_back(
            {dwID, lpszPath, nStatus, lpszETag, nTotal, std::string(pData, nLength)});
        m_cv.notify_all();
    }
    // Waits (bounded) for the n-th reply.
    bool WaitFor(size_t n) {
        std::unique_lock<std::mutex> lock(m_mu);
        return m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_replies.size() >= n; });
    }
    Reply At(size_t i) {
        std::lock_guard<std::mutex> lock(m_mu);
        return m_replies.at(i);
    }

private:
    std::mutex m_mu;
    std::condition_variable m_cv;
    std::vector<Reply> m_replies;
};

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
    return s;
}

// A server that answers each request header with what the script says:
// the reply bytes, and whether to close the connection afterwards.
class ScriptedServer {
public:
    using Script = std::function<std::string(const std::string& strRequest, bool* pbClose)>;

    explicit ScriptedServer(Script script) : m_script(std::move(script)) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        listen(m_fd, 8);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~ScriptedServer() {
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_thread.join();
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(m_port); }
    int Connections() const { return m_nConnections; }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(m_mu);
        return m_requests;
    }

private:
    void Run() {
        for (;;) {
            const int c = accept(m_fd, nullptr, nullptr);
            if (c < 0) return;
            ++m_nConnections;
            Serve(c);
            close(c);
        }
    }
    void Serve(int c) {
        std::string strPending;
        char buf[4096];
        for (;;) {
            size_t nEnd;
            while ((nEnd = strPending.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t n = recv(c, buf, sizeof(buf), 0);
                if (n <= 0) return;
                strPending.append(buf, size_t(n));
            }
            const std::string strRequest = strPending.substr(0, nEnd + 4);
            strPending.erase(0, nEnd + 4);
            {
                std::lock_guard<std::mutex> lock(m_mu);
                m_requests.push_back(strRequest);
            }
            bool bClose = false;
            const std::string strReply = m_script(strRequest, &bClose);
            send(c, strReply.data(), strReply.size(), MSG_NOSIGNAL);
            if (bClose) return;
        }
    }

    Script m_script;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<int> m_nConnections{0};
    std::mutex m_mu;
    std::vector<std::string> m_requests;
};

// The range asked in a request ("Range: bytes=a-b").
void RangeOf(const std::string& strRequest, size_t* pnFirst, size_t* pnLast) {
    const std::string strRange = HttpHeaderValue(strRequest.c_str(), "Range");
    *pnFirst = std::stoul(strRange.substr(6));
    *pnLast = std::stoul(strRange.substr(strRange.find('-') + 1));
}

// A correct 206 of the file for the range asked.
std::string Partial(const std::string& strFile, const std::string& strRequest,
                    const std::string& strExtra = "") {
    size_t nFirst, nLast;
    RangeOf(strRequest, &nFirst, &nLast);
    const std::string strBody = strFile.substr(nFirst, nLast - nFirst + 1);
    return "HTTP/1.1 206 Partial Content\r\nETag: \"v1\"\r\nContent-Range: bytes " +
           std::to_string(nFirst) + "-" + std::to_string(nLast) + "/" +
           std::to_string(strFile.size()) + "\r\n" + strExtra +
           "Content-Length: " + std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
}

class HttpDownFile : public ::testing::Test {
protected:
    CSysRSManager rs{nullptr};
    Collector notify;
};

TEST_F(HttpDownFile, RangesFromLighttpdResumeAfterStop) {
    const std::string strProgram = proxytest::FindProgram("lighttpd");
    ASSERT_FALSE(strProgram.empty()) << "lighttpd is installed by scripts/setup.sh";
    TempFolder folder;
    const std::string strFile = Pattern(200000);
    folder.Write("www/pkg/update.zip", strFile);
    const uint16_t port = proxytest::FreeLoopbackPort();
    const std::string strConf = folder.Write(
        "lighttpd.conf", "server.document-root = \"" + folder.Path() + "/www\"\n" +
                             "server.bind = \"127.0.0.1\"\nserver.port = " + std::to_string(port) +
                             "\nserver.errorlog = \"" + folder.Path() + "/error.log\"\n" +
                             // The request writes "Accept :" with a blank before the
                             // colon, which lighttpd refuses unless told otherwise.
                             "server.http-parseopts = (\"header-strict\" => \"disable\")\n");
    proxytest::ProxyProcess server;
    ASSERT_TRUE(server.Start({strProgram, "-D", "-f", strConf}, port, folder / "out.log"));

    const std::string strHost = "127.0.0.1:" + std::to_string(port);
    const DWORD kChunk = 61440;
    CHttpDownFile down(&notify, &rs);
    EXPECT_EQ(down.Download(strHost.c_str(), "/pkg/update.zip", 0, kChunk), 1u);
    EXPECT_EQ(down.Download(strHost.c_str(), "/pkg/update.zip", kChunk, kChunk), 2u);
    ASSERT_TRUE(notify.WaitFor(2));
    down.Stop();
    // Started again by the next request; the caller resumes where it was.
    std::string strGot = notify.At(0).strData + notify.At(1).strData;
    size_t nNext = 2;
    while (strGot.size() < strFile.size()) {
        const DWORD dwLength = DWORD(std::min<size_t>(kChunk, strFile.size() - strGot.size()));
        down.Download(strHost.c_str(), "/pkg/update.zip", DWORD(strGot.size()), dwLength);
        ASSERT_TRUE(notify.WaitFor(nNext + 1));
        const Reply r = notify.At(nNext++);
        ASSERT_EQ(r.nStatus, 206) << r.strData;
        EXPECT_EQ(r.nTotal, 200000);
        EXPECT_EQ(r.strETag, notify.At(0).strETag) << "the same version throughout";
        strGot += r.strData;
    }
    EXPECT_EQ(notify.At(0).nStatus, 206);
    EXPECT_EQ(notify.At(1).dwID, 2u);
    EXPECT_TRUE(strGot == strFile) << "the file put together from its ranges";

    // A file that is not there: lighttpd's error page with its status.
    down.Download(strHost.c_str(), "/pkg/missing.zip", 0, kChunk);
    ASSERT_TRUE(notify.WaitFor(nNext + 1));
    EXPECT_EQ(notify.At(nNext).nStatus, 404);
}

TEST_F(HttpDownFile, RequestTextAndConnectionReuse) {
    const std::string strFile = Pattern(100000);
    ScriptedServer server([&](const std::string& strRequest, bool* pbClose) {
        *pbClose = false;
        return Partial(strFile, strRequest);
    });
    CHttpDownFile down(&notify, &rs);
    down.Download(server.Host().c_str(), "/f.zip", 0, 61440);
    down.Download(server.Host().c_str(), "/f.zip", 61440, 1000);
    ASSERT_TRUE(notify.WaitFor(2));
    EXPECT_EQ(server.Requests().at(0),
              "GET /f.zip HTTP/1.1\r\nHost: " + server.Host() +
                  "\r\nAccept : */*\r\nUser-Agent: GeneralDownloadApplication\r\n"
                  "Connection: keep-alive\r\nRange: bytes=0-61439\r\n\r\n");
    EXPECT_EQ(server.Connections(), 1) << "one kept-alive connection per host";
    const Reply r = notify.At(1);
    EXPECT_EQ(r.nStatus, 206);
    EXPECT_EQ(r.strETag, "\"v1\"");
    EXPECT_EQ(r.nTotal, 100000);
    EXPECT_TRUE(r.strData == strFile.substr(61440, 1000));
    // A range larger than any before it gets all of its bytes.
    down.Download(server.Host().c_str(), "/f.zip", 0, 100000);
    ASSERT_TRUE(notify.WaitFor(3));
    EXPECT_EQ(notify.At(2).nStatus, 206);
    EXPECT_TRUE(notify.At(2).strData == strFile);
}

TEST_F(HttpDownFile, HeaderLongerThanItsRoomWithTheWholeBody) {
    // The header takes more than the 1,024 bytes kept beside the range, so
    // header and body together exceed the room of the first receive.
    const std::string strFile = Pattern(5000);
    ScriptedServer server([&](const std::string& strRequest, bool* pbClose) {
        *pbClose = false;
        return Partial(strFile, strRequest, "X-Pad: " + std::string(1500, 'p') + "\r\n");
    });
    CHttpDownFile down(&notify, &rs);
    down.Download(server.Host().c_str(), "/f.zip", 0, 2000);
    down.Download(server.Host().c_str(), "/f.zip", 2000, 3000);
    ASSERT_TRUE(notify.WaitFor(2));
    EXPECT_EQ(notify.At(0).nStatus, 206) << notify.At(0).strData;
    EXPECT_EQ(notify.At(1).nStatus, 206) << notify.At(1).strData;
    EXPECT_TRUE(notify.At(0).strData + notify.At(1).strData == strFile);
}

TEST_F(HttpDownFile, MisbehavingRepliesFailAndTheNextRangeReconnects) {
    const std::string strFile = Pattern(5000);
    struct Case {
        const char* lpszName;
        std::function<std::string(const std::string&, bool*)> bad;
        int nStatus;
        const char* lpszText;  // in the data of the notify
    } cases[] = {
        {"206 without Content-Length",
         [](const std::string&, bool*) {
             return std::string(
                 "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9/5000\r\n\r\n"
                 "0123456789");
         },
         -2, "包内没有Content-Length字段"},
        {"200 with the whole file instead of 206",
         [&](const std::string&, bool*) {
             return "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + strFile;
         },
         -2, "数据包格式错误"},
        {"404",
         [](const std::string&, bool*) {
             return std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
         },
         404, "not found"},
        {"Connection: close in the middle of the body",
         [&](const std::string& strRequest, bool* pbClose) {
             *pbClose = true;
             const std::string strReply = Partial(strFile, strRequest);
             return strReply.substr(0, strReply.size() - 50);
         },
         -1, "接受失败(HeaderSize="},
        {"over-long header",
         [](const std::string&, bool* pbClose) {
             *pbClose = true;
             return "HTTP/1.1 206 Partial Content\r\nX-Pad: " + std::string(6000, 'a');
         },
         -2, "通信失败-->"},
        {"Content-Range of another range",
         [&](const std::string&, bool*) {
             return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 10-19/5000\r\n"
                    "Content-Length: 10\r\n\r\n" +
                    strFile.substr(10, 10);
         },
         -2, "Content-Range"},
        {"Content-Range past the announced size",
         [&](const std::string&, bool*) {
             return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99/50\r\n"
                    "Content-Length: 100\r\n\r\n" +
                    strFile.substr(0, 100);
         },
         -2, "Content-Range"},
        {"Content-Length beyond the range asked",
         [&](const std::string&, bool*) {
             return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99/5000\r\n"
                    "Content-Length: 4000000000\r\n\r\n" +
                    strFile.substr(0, 100);
         },
         -2, "Content-Length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszName);
        int nCalls = 0;
        ScriptedServer server([&](const std::string& strRequest, bool* pbClose) {
            *pbClose = false;
            return nCalls++ == 0 ? c.bad(strRequest, pbClose) : Partial(strFile, strRequest);
        });
        Collector local;
        CHttpDownFile down(&local, &rs);
        down.Download(server.Host().c_str(), "/f.zip", 0, 100);
        down.Download(server.Host().c_str(), "/f.zip", 100, 100);
        ASSERT_TRUE(local.WaitFor(2));
        const Reply bad = local.At(0);
        EXPECT_EQ(bad.nStatus, c.nStatus);
        EXPECT_NE(bad.strData.find(c.lpszText), std::string::npos) << bad.strData;
        const Reply good = local.At(1);
        EXPECT_EQ(good.nStatus, 206) << good.strData;
        EXPECT_TRUE(good.strData == strFile.substr(100, 100));
        if (c.nStatus < 0) {
            EXPECT_EQ(server.Connections(), 2) << "made again after a failure";
        }
    }
}

TEST_F(HttpDownFile, ConnectionCloseReplyIsDeliveredAndTheHostReconnected) {
    const std::string strFile = Pattern(1000);
    ScriptedServer server([&](const std::string& strRequest, bool* pbClose) {
        *pbClose = true;
        return Partial(strFile, strRequest, "Connection: Close \r\n");
    });
    CHttpDownFile down(&notify, &rs);
    down.Download(server.Host().c_str(), "/f", 0, 500);
    down.Download(server.Host().c_str(), "/f", 500, 500);
    ASSERT_TRUE(notify.WaitFor(2));
    EXPECT_EQ(notify.At(0).nStatus, 206);
    EXPECT_EQ(notify.At(1).nStatus, 206);
    EXPECT_TRUE(notify.At(0).strData + notify.At(1).strData == strFile);
    EXPECT_EQ(server.Connections(), 2);
}

TEST_F(HttpDownFile, ConnectFailureAndStopDuringATransfer) {
    const uint16_t port = proxytest::FreeLoopbackPort();  // nobody listens there
    CHttpDownFile down(&notify, &rs);
    down.Download(("127.0.0.1:" + std::to_string(port)).c_str(), "/f", 0, 10);
    ASSERT_TRUE(notify.WaitFor(1));
    EXPECT_EQ(notify.At(0).nStatus, -2);
    EXPECT_EQ(notify.At(0).strData, "连接无效!!");

    // A server that never answers: Stop wakes the worker and joins it.
    std::mutex mu;
    std::condition_variable cv;
    bool bAsked = false;
    ScriptedServer silent([&](const std::string&, bool*) {
        {
            std::lock_guard<std::mutex> lock(mu);
            bAsked = true;
        }
        cv.notify_all();
        return std::string();
    });
    down.Download(silent.Host().c_str(), "/f", 0, 10);
    {
        std::unique_lock<std::mutex> lock(mu);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return bAsked; }));
    }
    down.Stop();
    ASSERT_TRUE(notify.WaitFor(2));
    EXPECT_LT(notify.At(1).nStatus, 0);
}

// A notify that stops the downloader (as the upgrade service does when its
// last package is in) ends the worker without waiting for itself; a notify
// that asks again keeps it going; the next request from another thread
// starts it afresh.
class StoppingNotify : public Collector {
public:
    void RangeNotify(DWORD dwID, LPCSTR lpszPath, int nStatus, LPCSTR lpszETag, int nTotal,
                     const char* pData, int nLength) override {
        m_pDown->Stop();
        if (dwID == 1) m_pDown->Download(m_strHost.c_str(), "/f", 10, 10);
        Collector::RangeNotify(dwID, lpszPath, nStatus, lpszETag, nTotal, pData, nLength);
    }
    CHttpDownFile* m_pDown = nullptr;
    std::string m_strHost;
};

TEST_F(HttpDownFile, StopFromTheNotifyAndStartAgain) {
    const std::string strFile = Pattern(100);
    ScriptedServer server(
        [&](const std::string& strRequest, bool*) { return Partial(strFile, strRequest); });
    StoppingNotify stopping;
    CHttpDownFile down(&stopping, &rs);
    stopping.m_pDown = &down;
    stopping.m_strHost = server.Host();
    down.Download(server.Host().c_str(), "/f", 0, 10);
    ASSERT_TRUE(stopping.WaitFor(2)) << "asked again from the notify after its Stop";
    down.Download(server.Host().c_str(), "/f", 20, 10);
    ASSERT_TRUE(stopping.WaitFor(3));
    EXPECT_TRUE(stopping.At(1).strData == strFile.substr(10, 10));
    EXPECT_TRUE(stopping.At(2).strData == strFile.substr(20, 10));
    EXPECT_EQ(206, stopping.At(2).nStatus);
}

TEST(HttpReply, HeaderValuesAndBounds) {
    const char* kHeader =
        "HTTP/1.1 206 Partial Content\r\nLast-Modified:  Tue, 01 Dec 2026 \r\n"
        "Content-Range: bytes 100-199/5000\r\nContent-Length: 100\r\nConnection: "
        "keep-alive\r\n\r\n";
    HttpRangeReply r;
    EXPECT_EQ(HttpReadRangeReply(kHeader, 100, 100, &r), nullptr);
    EXPECT_EQ(r.nStatus, 206);
    EXPECT_EQ(r.strETag, "Tue, 01 Dec 2026") << "Last-Modified stands in for a missing ETag";
    EXPECT_EQ(r.nTotal, 5000);
    EXPECT_FALSE(r.bClose);
    EXPECT_STREQ(HttpReadRangeReply(kHeader, 100, 99, &r), "Content-Length > Range");
    EXPECT_STREQ(HttpReadRangeReply(kHeader, 0, 100, &r), "Content-Range");
    EXPECT_EQ(HttpHeaderValue("X: 1", "X"), "") << "no CR LF";
    EXPECT_EQ(HttpHeaderValue(("V: " + std::string(600, 'v') + "\r\n").c_str(), "V").size(), 511u);
    EXPECT_STREQ(HttpReadRangeReply("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", 0, 10, &r),
                 "Content-Length");
    EXPECT_STREQ(HttpReadRangeReply("HTTP/1.1 200 OK\r\nContent-Length: 1234567890123456\r\n\r\n",
                                    0, 10, &r),
                 "Content-Length");
}

}  // namespace
