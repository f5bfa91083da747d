// A security's F10 document: its company profile, financial summary and
// shareholder sections as the quote server's information records carry
// them (GBK text, "\r\n" line ends, each section's title on its first line).
// Every value is invented from the market model's security and the date.
//
// A line "label：value" is one field of the profile; a line of fields
// separated by tabs is a row of the financial summary, its first row the
// columns' titles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loopback/market_model.h"

namespace loopback {

struct F10Section {
    std::string title;  // GBK
    size_t offset = 0;
    size_t length = 0;
};

// The document on an exchange date (yyyymmdd), which picks the financial
// summary's reports; its sections' places when `sections` is given.
std::string F10Document(const Security& s, uint32_t date, std::vector<F10Section>* sections);

// The text of one section (0 the profile, 1 the financial summary), its
// title first.
std::string F10SectionText(const Security& s, uint32_t date, size_t index);

}  // namespace loopback
