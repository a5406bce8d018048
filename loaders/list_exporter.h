// The handheld's lists back to the comma-separated files the loaders read:
// a food or exercise database written as ZOVFoodDb.csv or ZOVExerDb.csv,
// so that loading the file again gives the same category block and the
// same records (item numbers and record ids are the loader's own, as after
// every load).
//
// The file, CR LF after every line, as a spreadsheet writes it:
//   a heading line ("ZOVDiet food list"), the "Categories" marker, one line
//   per named category ("position,name" for foods, "number,name" for
//   exercises), the line that ends the list, the "Category" header naming
//   the columns, and one data line per record in record order.
//
// Numbers are written as the decimal that ParseFixed4 or ParseInt reads
// back, with the fewest decimals and a full stop; texts are quoted when they
// hold a comma, a double quote or a leading or trailing blank, and their
// bytes (the ANSI code page) are kept as they are. What the reading rules
// cannot carry back is written as closely as they allow and named: a
// line break, a Ctrl-Z or a double quote in a text (the reader drops them),
// bytes after a text's terminator, a text of 32 characters, a negative
// quantity with a fraction (the reader adds every fraction), bytes between
// the fields, a record filed in another category than its category field
// says, and categories that the category lines cannot express.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loaders/list_loader.h"

namespace zov {

// One record as the handheld holds it: its category (the low four bits of
// its attributes) and its bytes.
struct ListRecordImage {
    uint8_t category = 0;
    std::vector<uint8_t> data;
};

// A list database as read from the handheld: the records that are not
// deleted, in record order.
struct ListDatabaseImage {
    uint32_t type = 0;
    uint32_t creator = 0;
    std::vector<uint8_t> categoryBlock;  // the application-information block
    std::vector<ListRecordImage> records;
};

// What the file of one list holds beside the loader's rules.
struct ListExportLayout {
    const ListLoaderParams* loader;
    const char* heading;         // the first line
    const char* const* columns;  // the header line's names, field 0 first
    int columnCount;
};

extern const ListExportLayout kFoodListExport;
extern const ListExportLayout kExerciseListExport;

struct ListExport {
    // Non-empty when the database is not such a list (its type, creator,
    // category block or a record size): one line, and nothing to write.
    std::string refusal;
    // The file's bytes.
    std::string csv;
    // One line for each category and each record that a load would not give
    // back as it is ("ZOVFoodDb record 3 'Apple': the name holds a line
    // break").
    std::vector<std::string> notCarried;
};

ListExport ExportList(const ListExportLayout& layout, const ListDatabaseImage& list);

// The decimal text that ParseFixed4 reads as `value` / 10000 (a negative
// value with a fraction has none; it gets its true decimal).
std::string Fixed4Text(int32_t value);

}  // namespace zov
