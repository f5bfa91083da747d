// lighttpd serving canned files on 127.0.0.1 over HTTPS with a throw-away
// certificate, for the social services' web client and the URL
// connections under it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "clock/clock.h"
#include "net/url_connection.h"
#include "proxy_process.h"
#include "runloop/run_loop.h"
#include "social_web_client.h"
#include "temp_folder.h"

namespace shell {

class CannedServer : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string lighttpd = proxytest::FindProgram("lighttpd");
        const std::string openssl = proxytest::FindProgram("openssl");
        ASSERT_FALSE(lighttpd.empty()) << "lighttpd is installed by scripts/setup.sh";
        ASSERT_FALSE(openssl.empty()) << "openssl is installed by scripts/setup.sh";
        const std::string dir = m_folder.Path();
        const std::string make = openssl +
                                 " req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                                 " -addext subjectAltName=IP:127.0.0.1 -keyout " +
                                 dir + "/key.pem -out " + dir + "/cert.pem 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
        m_port = proxytest::FreeLoopbackPort();
        const std::string conf = m_folder.Write("lighttpd.conf",
                                                "server.modules = (\"mod_openssl\")\n"
                                                "server.document-root = \"" +
                                                    dir +
                                                    "/www\"\n"
                                                    "server.bind = \"127.0.0.1\"\nserver.port = " +
                                                    std::to_string(m_port) +
                                                    "\n"
                                                    "server.errorlog = \"" +
                                                    dir +
                                                    "/error.log\"\n"
                                                    "ssl.engine = \"enable\"\nssl.pemfile = \"" +
                                                    dir +
                                                    "/cert.pem\"\n"
                                                    "ssl.privkey = \"" +
                                                    dir + "/key.pem\"\n");
        m_folder.Write("www/index.html", "index");
        ASSERT_TRUE(m_server.Start({lighttpd, "-D", "-f", conf}, m_port, m_folder / "out.log"));
        m_base = "https://127.0.0.1:" + std::to_string(m_port);
        m_ca = dir + "/cert.pem";
    }
    void Serve(const std::string& path, const std::string& body) {
        m_folder.Write("www" + path, body);
    }
    // Runs the main loop until the condition holds (bounded).
    bool RunUntil(const std::function<bool()>& done) {
        platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 30000);
        return done();
    }

    // The social web client over a connection: bodies read whole however
    // they arrive, failures giving nothing, answers on the main loop.
    void CheckWebClient(platform::UrlConnection& connection) {
        UrlSocialWebClient web(connection, m_ca);
        // A body far larger than one read: the nickname sits at its end.
        std::string big = R"({"pad":")" + std::string(300000, 'x') + R"(","screen_name":"末尾"})";
        Serve("/big.json", big);
        EXPECT_EQ(web.Fetch(m_base + "/big.json"), big);
        EXPECT_EQ(web.Fetch(m_base + "/missing.json"), std::nullopt);  // 404
        Serve("/huge.bin", std::string(UrlSocialWebClient::kMaxBody + 1, 'y'));
        EXPECT_EQ(web.Fetch(m_base + "/huge.bin"), std::nullopt);
        // Not trusted without the test root; not a web address at all.
        EXPECT_EQ(UrlSocialWebClient(connection, "/nonexistent-ca.pem").Fetch(m_base + "/big.json"),
                  std::nullopt);
        EXPECT_EQ(web.Fetch("file:///etc/passwd"), std::nullopt);
        EXPECT_FALSE(web.Get("ftp://127.0.0.1/x", [](std::optional<std::string>) {}));
        // Plain HTTP is never spoken, not even to the same server.
        EXPECT_EQ(web.Fetch("http://127.0.0.1:" + std::to_string(m_port) + "/index.html"),
                  std::nullopt);

        // Asynchronously: the answer arrives on the main loop.
        std::optional<std::optional<std::string>> got;
        ASSERT_TRUE(
            web.Get(m_base + "/index.html", [&](std::optional<std::string> b) { got = b; }));
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
        EXPECT_EQ(*got, std::optional<std::string>("index"));
    }

    TempFolder m_folder;
    proxytest::ProxyProcess m_server;
    uint16_t m_port = 0;
    std::string m_base, m_ca;
};

}  // namespace shell
