// The readers of the message centre's column answers: the column list
// ("CMS:GetColumns"), whose rows name the categories the centre can show,
// and the user's column order ("CMS:GetSubColumns"), a row-table answer
// (data rows from element 3). Kept apart from the centre's page so that
// each answer's reading can be checked on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace messages {

// One column of the list: the rows of its "Content" array after the first
// (which names the columns), each of eight or more values: number, title,
// id, and from the eighth whether the column is enabled.
struct MessageColumn {
    std::string number, title, id;
    bool enabled = false;
};
// `unreadable` for a text that is not a JSON object; `listed` when its
// "Content" is an array; rows of fewer than eight values are skipped.
struct MessageColumns {
    bool unreadable = false;
    bool listed = false;
    std::vector<MessageColumn> rows;
};
MessageColumns ReadMessageColumns(const std::string& keyData);
// The category a column's number (as the list gives it) names: its leading
// integer held inside the 32-bit range; 0 for a text without one.
int32_t ColumnCategory(std::string_view number);

// One column of the user's order: from each data row of six or more values
// its place (first), id (second), whether shown (fourth) and title (fifth).
struct MessageSubColumn {
    int32_t index = 0;
    std::string id, title;
    bool shown = false;
};
// Nothing for a text that is not a JSON array of more than three elements;
// data rows of fewer than six values are skipped.
std::optional<std::vector<MessageSubColumn>> ReadMessageSubColumns(const std::string& keyData);

}  // namespace messages
