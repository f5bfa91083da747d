// Facts about the device that the client reports to its servers or acts on.
//
// The system version and device name are the values the client has always
// sent (its servers know it by them); both are settings. The name servers
// are those of the system resolver.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The operating-system version text, "9.3" unless set.
std::string SystemVersion();
void SetSystemVersion(const std::string& version);

// The device name the client reports, "iphone" unless set.
std::string PlatformName();
void SetPlatformName(const std::string& name);

// The resolver's name servers in their text form, in file order: each
// "nameserver" line of the file whose address is a valid IPv4 or IPv6
// address (an IPv6 zone such as "%eth0" is kept). Nothing when the file
// cannot be read.
std::vector<std::string> NameServers(const std::string& resolvConf = "/etc/resolv.conf");

}  // namespace platform
