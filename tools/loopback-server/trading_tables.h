// The trading server's function tables: the fields and structs of its
// dictionaries (one per function type), shared by the dictionary builder,
// the request reader and the answer writer.
#pragma once

#include <cstdint>
#include <vector>

namespace loopback {

// The columns of a struct, or null for an unknown struct.
const std::vector<uint16_t>* TradingStructFields(uint16_t structure);
// The function type whose dictionary holds the struct (-1: none).
int TradingStructType(uint16_t structure);
// Fields whose values travel as secure IX values (passwords).
bool TradingSecureField(uint16_t field);

}  // namespace loopback
