// The text of an IX request of one row as the client's services send it:
// the header naming the struct, the tag line ("id,key" or field ids) and
// the row of values, each line ended by CR LF.
#pragma once

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "loopback/ix_text_codec.h"

inline std::string Ix(const std::string& name, const std::string& tags, const std::string& row) {
    return "IX,SPEC=2834,STRUCT=" + name + "\r\n" + tags + "\r\n" + row + "\r\n";
}

// The same from the row's fields: a key that starts with a digit is a field
// id and stands as it is, any other is tagged "position,key"; tags and
// values escaped.
inline std::string Ix(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string tags, row;
    int id = 1;
    for (const auto& [key, value] : fields) {
        const bool byId = !key.empty() && std::isdigit(static_cast<unsigned char>(key[0])) != 0;
        tags += loopback::ixtext::Escape(byId ? key : std::to_string(id) + "," + key) + "|";
        row += loopback::ixtext::Escape(value) + "|";
        ++id;
    }
    return Ix(name, tags, row);
}
