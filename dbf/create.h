#pragma once

// Creating a new, empty table from a field list.

#include "dbf/codepages.h"
#include "dbf/result.h"
#include "dbf/values.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace dbf {

struct FieldDef {
    std::string name;  // up to 10 characters
    char type;         // C (1-254), N and F (1-20, decimals up to length - 2), D, L
    int length = 0;    // D and L take 8 and 1 whatever is given
    int decimals = 0;
};

struct CreateOptions {
    std::uint8_t version = 0x03;       // dBase III / IV without memo
    std::uint8_t languageDriver = 0;   // header byte 29 (0xC8: Windows-1250)
    std::function<Date()> Today;       // the header's date; the system's when empty
};

// Writes the header, the descriptors and the end mark of a table with no records. An existing
// file is left alone (5). 55 for a name that is empty, too long or not plain letters, digits
// and "_"; 9 for two names equal but for case; 54 for a type other than C, N, F, D, L; 56 for a
// length or decimal count the type does not allow; 37 for no fields or more than 255; 6 when the
// file cannot be written.
Result DbfCreateTable(const std::string& fileName, std::span<const FieldDef> fields, const CreateOptions& options = {});

}  // namespace dbf
