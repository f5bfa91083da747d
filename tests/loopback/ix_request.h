// The text of an IX request of one row as the client's services send it:
// the header naming the struct, the tag line ("id,key" or field ids) and
// the row of values, each line ended by CR LF.
#pragma once

#include <string>

inline std::string Ix(const std::string& name, const std::string& tags, const std::string& row) {
    return "IX,SPEC=2834,STRUCT=" + name + "\r\n" + tags + "\r\n" + row + "\r\n";
}
