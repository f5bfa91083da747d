// The one-key registration of the one-account server: a client asks for a
// serial number, the user's phone sends that number by SMS to a service
// number of its carrier, the carrier's gateway reports the message (number
// and sender) to the server, and the client, polling with the serial number,
// learns the bound phone with a login token for it.
//   "PUL.apply_sn"  [{}]: a new serial number ("SN" and 8 digits), valid
//                   600 s while the connection that asked for it stays
//                   open (a connection keeps its newest four): the head
//                   [0, "", 1, "", 0], the names ["SN"], infos and the row
//                   [<serial number>].
//   "PUL.try_bind"  [{"PHONEID", "MACHINEID", "BUSITYPE"}] with the serial
//                   number as PHONEID: the head [0, "", 1, <token>, 0], the
//                   names ["STATUS", "PHONE"], infos and the row [<status>,
//                   <phone>]: status "1" while no message came (no phone),
//                   "2" once bound. The first answer that reports the binding
//                   adds the phone as an account when new (with a random
//                   password: it logs in by SMS code) and carries a login
//                   token for it ("ACL.checkuser" type 3 takes it once);
//                   later ones report the binding without a token. A
//                   serial number unknown or expired: head -1 "序列号无效";
//                   a request that does not read: head -9.
// Bodies are read by the server's own reader; answers are GB18030. Serial
// numbers and tokens are never logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace loopback {

class InetServer;

// The serial numbers of one server and the phones that sent them. A serial
// number lasts until it expires or the connection that asked for it closes;
// a connection keeps its newest kPerConnection. Every call takes time
// independent of how many are held. Any thread; times on the clock seam.
class OneKeyBindings {
public:
    static constexpr int64_t kValidMillis = 600000;
    static constexpr size_t kPerConnection = 4;

    // A new serial number, waiting for its message, asked for on the
    // connection (0: on none; it lasts until it expires).
    std::string Apply(uint64_t connection = 0);
    // The connection has closed: its serial numbers go.
    void Closed(uint64_t connection);
    // Serial numbers held.
    size_t size();
    // The carrier gateway's report of a message from the phone: binds the
    // waiting serial number that is the message's text (blanks around it
    // ignored) to the phone. False when no serial number waits for that
    // text or the sender is no mobile number.
    bool Deliver(const std::string& from_phone, const std::string& text);

    enum class State { kUnknown, kWaiting, kBound };
    struct Poll {
        State state = State::kUnknown;
        std::string phone;
        // True the first time a binding is reported.
        bool first = false;
    };
    Poll Check(const std::string& serial);

private:
    struct Entry {
        int64_t expires = 0;
        uint64_t connection = 0;
        std::string phone;
        bool reported = false;
    };
    void DropExpired(int64_t now);
    // By value: the text may be an element of the lists it is taken out of.
    void Drop(std::string serial);

    std::mutex mu_;
    std::unordered_map<std::string, Entry> entries_;
    // Newest last.
    std::unordered_map<uint64_t, std::deque<std::string>> by_connection_;
    // (expiry, serial) in the order of expiry (every serial number is valid
    // as long); one dropped meanwhile is passed over.
    std::deque<std::pair<int64_t, std::string>> expiries_;
};

void AddOneKeyServices(InetServer& server, std::shared_ptr<OneKeyBindings> bindings);

}  // namespace loopback
