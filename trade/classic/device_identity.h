// The device fields every classic trade request carries, and the list of
// connected servers for the information screen.
//
// "MAC" is the hardware address of the device's network interface as twelve
// upper-case hexadecimal digits. Field 1292 is the machine information text,
// fifteen ";"-ended items: the platform number 2, the user's phone number,
// the vendor identifier, the system, the internet address, the push token,
// the broker, the client's version and its build time.
//
// The internet address comes from the trading client's public-address query
// to the quote host the client is connected to, run off the main thread; no
// outside web site is asked and no request waits for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SessionMgrProtocol;

namespace trade {

// The items of the machine information text.
struct MachineInfoItems {
    std::string phoneNumber;       // item 6
    std::string vendorIdentifier;  // item 7 (empty before system version 6.0)
    double systemVersion = 0;      // item 8, "IOS %.1f"
    std::string internetAddress;   // item 9
    std::string deviceToken;       // item 12
    std::string brokerShortName;   // item 13 ("ZAV" when there is no broker)
    std::string version;           // item 14
    std::string buildTime;         // item 15, "May 12 2016 10:52:52"
};

// "%i;;;;;%@;%@;%@;%@;;;%@;%@;%@;%@;" of the items.
std::string FormatMachineInfo(const MachineInfoItems& items);

// The six bytes of the device's hardware address: the interface "en0" when
// there is one, else the first Ethernet-type interface that is not the
// loopback, in name order. False (the buffer untouched) without one.
bool GetMacAddressBytes(uint8_t bytes[6]);
// The hardware address as twelve upper-case hexadecimal digits; "" without one.
std::string GetMacAddress();
// The binding machine id into a zeroed buffer of at least 129 bytes: the
// vendor identifier (at most 128 characters) from system version 7.0 on,
// else the six address bytes as "%02X" each. False when nothing was written.
bool GetBindingMachineId(char* pBuffer, double systemVersion, std::string_view vendorIdentifier);

// The build date "%@%02i%02i" (year, month, day) of a compiler date text such
// as "May 12 2016" or "May  2 2016"; an unknown month counts as 1.
std::string GetCompileDate(std::string_view dateText);
// The build's own date and time texts, "May 12 2016 10:52:52".
std::string BuildTimeText();

// The vendor identifier the client keeps in its preferences folder; "" when
// none was made yet.
std::string KeptVendorIdentifier();

// The connection description: "当前网络类型 WIFI", then the name and address
// of each connected quote and trade host found in the roved.xml text (as
// read, GB18030), and the "未连接交易主站" lines while the trade session has
// no host. nullopt for an empty text.
std::optional<std::vector<std::string>> NetStateLines(std::string_view rovedXmlGb18030,
                                                      SessionMgrProtocol& bridge);

// Where the internet address comes from. Lookup starts the query (once);
// Address is the result, Done whether the query has ended (successfully or
// not). The default asks the quote host through the trading client's
// public-address query on the background queue and delivers on the main
// run loop.
class PublicAddressSource {
public:
    virtual ~PublicAddressSource() = default;
    virtual void Lookup() = 0;
    virtual bool Done() const = 0;
    virtual std::string Address() const = 0;
};

// The query to the host the quote session (type 0) is connected to.
std::shared_ptr<PublicAddressSource> MakeQuoteHostAddressSource(SessionMgrProtocol* pBridge);

}  // namespace trade
