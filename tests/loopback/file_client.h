// A raw client of the INET server's file service, for the loopback
// server's tests: the touch that opens a session at protection level 0, the
// logins that check its account, and the file requests (delete, download,
// upload head, blocks and over) built from their wire layouts.
#pragma once

#include <openssl/evp.h>

#include <cstdio>
#include <optional>
#include <string>

#include "loopback/ix_text_codec.h"
#include "raw_client.h"
#include "raw_session.h"

namespace fileclient {

using rawclient::Bytes;
using rawclient::ClientProtection;
using rawclient::Encode;
using rawclient::Get16;
using rawclient::Get32;
using rawclient::Of;
using rawclient::Packet;
using rawclient::Put16;
using rawclient::Put32;
using rawclient::ReadPacket;
using rawclient::Socket;
using rawclient::Text;
using rawclient::TouchBody;

inline constexpr uint16_t kService = 9803;
inline constexpr uint16_t kError = 100;

inline std::string Md5Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(two, sizeof(two), "%02X", digest[i]);
        hex += two;
    }
    return hex;
}

inline Bytes Name(const std::string& name) {
    Bytes field(256, 0);
    std::copy(name.begin(), name.end(), field.begin());
    return field;
}

inline void Put64(Bytes& b, uint64_t v) {
    Put32(b, static_cast<uint32_t>(v));
    Put32(b, static_cast<uint32_t>(v >> 32));
}

inline uint64_t Get64(const uint8_t* p) {
    return Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32);
}

inline Bytes HeadBody(const std::string& name, const std::string& content) {
    Bytes b;
    Put16(b, 3503);
    b.push_back(1);  // overwrite
    const Bytes field = Name(name);
    b.insert(b.end(), field.begin(), field.end());
    const std::string digest = Md5Hex(content);
    b.insert(b.end(), digest.begin(), digest.end());  // its NUL lies under the size
    Put64(b, content.size());
    Put32(b, 1);
    return b;
}

inline Bytes BlockBody(uint64_t handle, const std::string& content) {
    Bytes b;
    Put16(b, 3504);
    Put64(b, handle);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(content.size()));
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

inline Bytes OverBody(uint64_t handle) {
    Bytes b;
    Put64(b, handle);
    return b;
}

inline Bytes DeleteBody(const std::string& name) {
    Bytes b;
    Put16(b, 3505);
    const Bytes field = Name(name);
    b.insert(b.end(), field.begin(), field.end());
    b.push_back(0);
    return b;
}

// A download of the name from its first block (resumable: as a download
// that has nothing yet).
inline Bytes DownloadBody(const std::string& name, bool resumable = false) {
    Bytes b;
    Put16(b, resumable ? 3506 : 3502);
    const Bytes field = Name(name);
    b.insert(b.end(), field.begin(), field.end());
    b.resize(b.size() + (resumable ? 40 : 32), 0);
    return b;
}

// One raw client of the file service at protection level 0.
class FileClient {
public:
    explicit FileClient(uint16_t port) : socket_(port) {}
    bool connected() const { return socket_.connected(); }
    Socket& socket() { return socket_; }

    // The touch that opens a level-0 session (no key exchange at that
    // level).
    bool Touch() {
        const auto answer = Call(9901, TouchBody(0, ""));
        return answer && answer->function == 9901;
    }
    // The account check of the test account; whether it passed.
    bool CheckAccount(const std::string& password = "loopback") {
        const std::string text = "{'BTYPE':1 ,'ATYPE':2,'AID':'loopback','SID':'s','PSWD':'" +
                                 password + "','RYYB':'r','LYYB':'l'}";
        const auto answer = Service("checkacc", Of(text));
        return answer && answer->body.size() > 10 &&
               std::string(answer->body.begin() + 4, answer->body.begin() + 10) == "[[0, '";
    }
    // A check-user login of the test account (by password; with no
    // account, the device check); its return number.
    int LogIn(const std::string& account, const std::string& password) {
        std::string tags = "1,InputZH|", row = loopback::ixtext::Escape(account) + "|";
        if (!password.empty()) {
            tags += "2,InputMM|";
            row +=
                loopback::ixtext::Escape(loopback::ixtext::Protect(password, "IX-placeholder!")) +
                "|";
        } else {
            tags += "2,LoginType|";
            row += "99|";
        }
        const std::string text =
            "IX,SPEC=2834,STRUCT=ACL.checkuser\r\n" + tags + "\r\n" + row + "\r\n";
        const auto answer = Service("ACL.checkuser", Of(text));
        if (!answer || answer->function != kService) return -100;
        const std::string reply = Text(answer->body);
        const size_t line = reply.find("\r\n");
        return line == std::string::npos ? -100 : std::atoi(reply.c_str() + line + 2);
    }
    std::optional<Packet> Service(const std::string& name, const Bytes& body) {
        return Call(kService, body, Of(std::string(name.c_str(), name.size() + 1)));
    }
    // The handle of an announced upload; 0 when refused.
    uint64_t Head(const std::string& name, const std::string& content) {
        const auto answer = Service("ZAVDFS.UpLoadHead", HeadBody(name, content));
        if (!answer || answer->function != kService || answer->body.size() != 13 ||
            answer->body[0] != 0)
            return 0;
        return Get64(answer->body.data() + 1);
    }
    // The one result byte of a block or over request; -1 for another answer.
    int Result(const std::string& name, const Bytes& body) {
        const auto answer = Service(name, body);
        if (!answer || answer->function != kService || answer->body.size() != 1) return -1;
        return answer->body[0];
    }
    // Uploads the content as one block; whether it was put in place.
    bool Upload(const std::string& name, const std::string& content) {
        const uint64_t handle = Head(name, content);
        return handle != 0 && Result("ZAVDFS.UpLoadBody", BlockBody(handle, content)) == 0 &&
               Result("ZAVDFS.UpLoadOver", OverBody(handle)) == 0;
    }
    // The file's bytes by a single-pass download; nothing when the head's
    // result refuses it (or no readable answer comes).
    std::optional<std::string> Download(const std::string& name, bool resumable = false) {
        auto answer = Service(resumable ? "ZAVDFS.DownLoadEX" : "ZAVDFS.DownLoad",
                              DownloadBody(name, resumable));
        if (!answer || answer->function != kService ||
            answer->body.size() < (resumable ? 47u : 43u) || answer->body[0] != 0)
            return std::nullopt;
        std::string content;
        while (answer->completion != 100) {
            answer = ReadPacket(socket_);
            if (!answer || answer->body.size() < 8) return std::nullopt;
            content.append(answer->body.begin() + 8, answer->body.end());
        }
        return content;
    }

    // A request of the function with the body and option; its first
    // answer.
    std::optional<Packet> Call(uint16_t function, const Bytes& body, Bytes option = {}) {
        if (!socket_.Send(Encode(p_.Request(function, ++number_, body, 0, false, option))))
            return std::nullopt;
        return ReadPacket(socket_);
    }

private:
    Socket socket_;
    ClientProtection p_;
    uint32_t number_ = 0;
};

}  // namespace fileclient
