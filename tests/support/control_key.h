// The operator's road to the loopback server program's control service:
// each request's body starts with "key=<key>&", the key being the one the
// program wrote at its start into its data folder's "control.key".
#pragma once

#include <fstream>
#include <string>

namespace testsupport {

// The control key of the program running on the data folder; empty when
// the file cannot be read.
inline std::string ControlKey(const std::string& data_folder) {
    std::ifstream in(data_folder + "/control.key");
    std::string key;
    std::getline(in, key);
    return key;
}

// The body of a control request as the operator sends it.
inline std::string ControlBody(const std::string& data_folder, const std::string& body) {
    return "key=" + ControlKey(data_folder) + "&" + body;
}

}  // namespace testsupport
