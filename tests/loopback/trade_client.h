// A raw client of the trade service over 5X-over-HTTP for the tests: classic
// request texts (UTF-8 here, GBK on the wire) in a block under triple DES
// keyed with the stored key, answers deciphered; and a reader of the reply
// tables the way the client reads them.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "iconv_text.h"
#include "raw_client.h"
#include "tdes.h"

namespace tradeclient {

using rawclient::Bytes;

inline std::string WireGbk(const std::string& utf8) {
    return testsupport::Converted("GB18030", "UTF-8", utf8);
}
inline std::string WireUtf8(const std::string& gbk) {
    return testsupport::Converted("UTF-8", "GB18030", gbk);
}

// A reply table: status line, header of three-item groups, rows of
// "|"-ended cells.
struct ReplyTable {
    bool ok = false;
    std::vector<int> fields;
    std::vector<std::vector<std::string>> rows;
    std::string Cell(size_t row, int field) const {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == field && row < rows.size() && i < rows[row].size())
                return rows[row][i];
        return "<none>";
    }
};

inline ReplyTable ReadReply(const std::string& utf8) {
    ReplyTable t;
    t.ok = !utf8.empty() && utf8[0] == '0';
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = utf8.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(utf8.substr(at, end - at));
    auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        size_t from = 0;
        for (size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
            out.push_back(line.substr(from, bar - from));
        return out;
    };
    if (lines.size() > 1) {
        const std::vector<std::string> header = cells(lines[1]);
        for (size_t i = 0; i + 2 < header.size(); i += 3)
            t.fields.push_back(std::atoi(header[i].c_str() + 1));
    }
    for (size_t i = 2; i < lines.size(); ++i) t.rows.push_back(cells(lines[i]));
    return t;
}

class TradeClient {
public:
    explicit TradeClient(uint16_t port) : socket_(port) { DesInit(&des_, "LOOP-+2026=00", 3); }

    rawclient::Socket& socket() { return socket_; }

    // Sends one call and returns the number it went under.
    uint32_t Send(uint32_t function, const std::string& fields) {
        const uint32_t number = ++request_;
        Bytes content = {0, 1, 0, 1, 0};
        rawclient::Put32(content, number);
        content.resize(17, 0);
        content.push_back('|');
        content.resize(20, 0);
        Bytes body =
            rawclient::Of(WireGbk("FUNCTYPE=0&FUNCID=" + std::to_string(function) +
                                  "&BRANCHID=1&FUNCTYPE=0&BranchID=1&MAC=0A1B2C3D4E5F&" + fields));
        body.resize((body.size() + 23) / 24 * 24, 0);
        DesEncrypt(&des_, body.data(), static_cast<DWORD>(body.size()));
        content.insert(content.end(), body.begin(), body.end());
        const std::string head =
            "POST /Trade.dll? HTTP/1.1\r\nConnection:Keep-Alive\r\nContent-Length:" +
            std::to_string(content.size()) + "\r\n\r\n";
        socket_.Send(head.data(), head.size());
        socket_.Send(content);
        return number;
    }

    // The next answer's request number and text (GBK as sent).
    std::pair<uint32_t, std::string> Receive() {
        std::string header;
        Bytes one;
        while (header.size() < 4 || header.compare(header.size() - 4, 4, "\r\n\r\n") != 0) {
            if (!socket_.Read(1, &one)) return {0, "<closed>"};
            header.push_back(static_cast<char>(one[0]));
        }
        const size_t at = header.find("Content-Length: ");
        Bytes content;
        if (at == std::string::npos ||
            !socket_.Read(std::stoul(header.substr(at + 16)), &content) || content.size() < 20)
            return {0, "<short>"};
        Bytes text(content.begin() + 20, content.end());
        DesDecrypt(&des_, text.data(), static_cast<DWORD>(text.size()));
        text.push_back(0);
        return {rawclient::Get32(&content[5]), reinterpret_cast<const char*>(text.data())};
    }

    // One call of the account with its password; the answer in UTF-8.
    std::string Call(uint32_t function, const std::string& fields,
                     const std::string& password = "loopback") {
        Send(function, "F120=loopback&F121=&F134=" + password + "&F125=1&" + fields);
        return WireUtf8(Receive().second);
    }

private:
    rawclient::Socket socket_;
    DesContext des_{};
    uint32_t request_ = 0;
};

}  // namespace tradeclient
