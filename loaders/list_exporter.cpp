#include "loaders/list_exporter.h"

#include <cstring>

#include "loaders/csv_reader.h"
#include "platform/byte_order.h"
#include "platform/c_locale_format.h"

namespace zov {

namespace {

constexpr int kTextBytes = kListTextChars + 1;
constexpr char kCtrlZ = 26;

const char* const kFoodColumns[] = {
    "Category",    "Name",   "Type",  "Serving size", "Serving unit", "Calories", "Total fat",
    "Cholesterol", "Sodium", "Carbs", "Fiber",        "Sugar",        "Protein",  "Amount 9",
};
const char* const kExerciseColumns[] = {"Category", "Name", "Type", "METs"};

std::string IntText(int32_t value) {
    char text[16];
    FormatC(text, sizeof text, "%ld", static_cast<long>(value));
    return text;
}

// A text field's characters: up to its terminator, all 32 bytes without one.
std::string TextAt(const uint8_t* at) {
    const void* end = std::memchr(at, '\0', kTextBytes);
    const size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - at) : kTextBytes;
    return std::string(reinterpret_cast<const char*>(at), length);
}

// Why a text field cannot come back as it is, in words; empty when it can.
std::string TextProblems(const uint8_t* at) {
    const std::string text = TextAt(at);
    std::string problems;
    const auto add = [&problems](const char* what) { problems += (problems.empty() ? "" : ", ") + std::string(what); };
    if (text.size() == kTextBytes) add("is 32 characters long (31 are kept)");
    for (size_t i = text.size(); i < kTextBytes; ++i) {
        if (at[i] != 0) {
            add("holds a NUL");
            break;
        }
    }
    if (text.find_first_of("\r\n") != std::string::npos) add("holds a line break");
    if (text.find(kCtrlZ) != std::string::npos) add("holds a Ctrl-Z");
    if (text.find('"') != std::string::npos) add("holds a double quote");
    return problems;
}

// The text as a field: without the characters no line can hold (a line
// break ends the line, a Ctrl-Z the file), and quoted when it holds a comma,
// a quote or a blank at either end, doubled quotes inside as a spreadsheet
// reads them; with `keepQuotes` false its quotes are left out.
std::string CsvText(const std::string& text, bool keepQuotes) {
    std::string kept;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == kCtrlZ || (c == '"' && !keepQuotes)) continue;
        kept += c;
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const bool quoted = kept.find_first_of(",\"") != std::string::npos ||
                        (!kept.empty() && (blank(kept.front()) || blank(kept.back())));
    if (!quoted) return kept;
    std::string field = "\"";
    for (char c : kept) field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}

// A text as an error line can show it: control characters as '?'.
std::string Shown(const std::string& text) {
    std::string shown;
    for (char c : text) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return shown;
}

const ListFieldMapping* MappingOfField(const ListLoaderParams& params, int field) {
    for (int i = 0; i < params.fieldCount; ++i)
        if (params.fields[i].field == field) return &params.fields[i];
    return nullptr;
}

std::string FieldText(const ListFieldMapping& mapping, const uint8_t* record, bool keepQuotes) {
    const uint8_t* at = record + mapping.offset;
    switch (mapping.kind) {
        case ListFieldKind::kInt:
            return IntText(static_cast<int32_t>(LoadBigEndian32(at)));
        case ListFieldKind::kFixed4:
            return Fixed4Text(static_cast<int32_t>(LoadBigEndian32(at)));
        case ListFieldKind::kText:
            return CsvText(TextAt(at), keepQuotes);
    }
    return std::string();
}

std::string RecordLine(const ListExportLayout& layout, const uint8_t* record, bool keepQuotes) {
    std::string line;
    for (int field = 0; field < layout.columnCount; ++field) {
        if (field > 0) line += ',';
        if (const ListFieldMapping* mapping = MappingOfField(*layout.loader, field))
            line += FieldText(*mapping, record, keepQuotes);
    }
    return line;
}

// The record a load makes of `line`, read as the loader reads it: the
// piece of at most 254 characters its line reader takes.
std::vector<uint8_t> ReadBack(const ListLoaderParams& params, const std::string& line, uint32_t itemNumber) {
    const std::string piece = (line + "\n").substr(0, kCsvLineSize - 1);
    std::vector<uint8_t> record(static_cast<size_t>(params.recordSize));
    const StoreListNumber store = [](uint8_t* at, uint32_t value) { StoreBigEndian32(at, value); };
    FillListRecord(params, CsvFields(piece.c_str()), itemNumber, store, record.data());
    return record;
}

// The words for each field of `record` that `readBack` does not give as it
// is, in column order.
std::string FieldDifferences(const ListExportLayout& layout, const uint8_t* record, const uint8_t* readBack) {
    const ListLoaderParams& params = *layout.loader;
    std::string problems;
    const auto add = [&problems](const std::string& what) { problems += (problems.empty() ? "" : "; ") + what; };
    std::vector<bool> covered(static_cast<size_t>(params.recordSize), false);
    for (int field = 0; field < layout.columnCount; ++field) {
        const ListFieldMapping* found = MappingOfField(params, field);
        if (!found) continue;
        const ListFieldMapping& mapping = *found;
        const int size = mapping.kind == ListFieldKind::kText ? kTextBytes : 4;
        for (int b = 0; b < size; ++b) covered[static_cast<size_t>(mapping.offset + b)] = true;
        if (std::memcmp(record + mapping.offset, readBack + mapping.offset, static_cast<size_t>(size)) == 0) continue;
        const std::string column = layout.columns[mapping.field];
        if (mapping.kind == ListFieldKind::kText) {
            const std::string why = TextProblems(record + mapping.offset);
            add(column + " " +
                (why.empty() ? "reads back as '" + Shown(TextAt(readBack + mapping.offset)) + "'" : why));
        } else {
            const auto text = [&mapping](const uint8_t* at) {
                const int32_t value = static_cast<int32_t>(LoadBigEndian32(at + mapping.offset));
                return mapping.kind == ListFieldKind::kFixed4 ? Fixed4Text(value) : IntText(value);
            };
            add(column + " " + text(record) + " reads back as " + text(readBack));
        }
    }
    for (size_t b = 4; b < covered.size(); ++b) {
        if (!covered[b] && record[b] != readBack[b]) {
            add("bytes outside its fields are not zero");
            break;
        }
    }
    return problems;
}

std::string FourCharacters(uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text;
}

// The category lines and the line that ends the list, with a line for each
// slot that they cannot give back as it is.
void WriteCategories(const ListExportLayout& layout, const std::vector<uint8_t>& block, std::string* csv,
                     std::vector<std::string>* notCarried) {
    const ListLoaderParams& params = *layout.loader;
    const auto slotAt = [&block](int k) { return block.data() + k * kCategorySlotSize; };
    const auto nameAt = [&](int k) { return slotAt(k) + kCategoryNameOffset; };
    const auto complain = [&](int k, const std::string& why) {
        notCarried->push_back(std::string(params.databaseName) + " category " + IntText(k) + " '" +
                              Shown(TextAt(nameAt(k))) + "': " + why);
    };
    // A slot without a name ends the list: the named ones before it become
    // lines, and its number only can follow, on the ending line. A name the
    // reader would find empty (nothing but characters a line cannot carry)
    // ends it as well.
    const auto readsEmpty = [&](int k) {
        return TextAt(nameAt(k)).find_first_not_of(std::string("\"\r\n") + kCtrlZ) == std::string::npos;
    };
    int named = 0;
    while (named < kCategorySlots && !readsEmpty(named)) ++named;
    for (int k = 0; k < kCategorySlots; ++k) {
        const uint32_t number = LoadBigEndian32(slotAt(k));
        if (k > named) {
            const uint8_t* slot = slotAt(k);
            for (int b = 0; b < kCategorySlotSize; ++b) {
                if (slot[b] != 0) {
                    complain(k, "it follows a category without a name");
                    break;
                }
            }
            continue;
        }
        const std::string field0 = params.categoryNumberFromField ? IntText(static_cast<int32_t>(number)) : IntText(k);
        const bool numberKept =
            params.categoryNumberFromField || number == static_cast<uint32_t>(k) || (k == named && number == 0);
        if (!numberKept) complain(k, "its number " + IntText(static_cast<int32_t>(number)) + " is not its position");
        const std::string problems = TextProblems(nameAt(k));
        if (!problems.empty()) complain(k, "its name " + problems);
        if (k < named) {
            *csv += field0 + "," + CsvText(TextAt(nameAt(k)), true) + "\r\n";
        } else {
            // The ending line: a number only when the slot has one.
            *csv += (number == 0 ? std::string() : field0 + ",") + "\r\n";
        }
    }
}

}  // namespace

const ListExportLayout kFoodListExport = {
    &kFoodListLoader,
    "ZOVDiet food list",
    kFoodColumns,
    static_cast<int>(sizeof kFoodColumns / sizeof kFoodColumns[0]),
};

const ListExportLayout kExerciseListExport = {
    &kExerciseListLoader,
    "ZOVDiet exercise list",
    kExerciseColumns,
    static_cast<int>(sizeof kExerciseColumns / sizeof kExerciseColumns[0]),
};

std::string Fixed4Text(int32_t value) {
    const int64_t signedValue = value;
    const uint64_t magnitude = static_cast<uint64_t>(signedValue < 0 ? -signedValue : signedValue);
    std::string text = (value < 0 ? "-" : "") + IntText(static_cast<int32_t>(magnitude / 10000));
    const unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    if (fraction != 0) {
        char digits[8];
        FormatC(digits, sizeof digits, "%04u", fraction);
        size_t length = 4;
        while (digits[length - 1] == '0') --length;
        text += "." + std::string(digits, length);
    }
    return text;
}

ListExport ExportList(const ListExportLayout& layout, const ListDatabaseImage& list) {
    const ListLoaderParams& params = *layout.loader;
    const std::string name = params.databaseName;
    ListExport result;
    if (list.type != params.type || list.creator != kListCreator) {
        result.refusal = name + " is not a ZOVDiet list: its type is '" + FourCharacters(list.type) +
                         "' and its creator '" + FourCharacters(list.creator) + "', not '" +
                         FourCharacters(params.type) + "' and '" + FourCharacters(kListCreator) + "'";
        return result;
    }
    if (list.categoryBlock.size() != static_cast<size_t>(kListCategoryBlockSize)) {
        result.refusal = name + " has a category block of " + IntText(static_cast<int32_t>(list.categoryBlock.size())) +
                         " bytes, not " + IntText(kListCategoryBlockSize);
        return result;
    }
    for (size_t i = 0; i < list.records.size(); ++i) {
        if (list.records[i].data.size() != static_cast<size_t>(params.recordSize)) {
            result.refusal = name + " record " + IntText(static_cast<int32_t>(i + 1)) + " is " +
                             IntText(static_cast<int32_t>(list.records[i].data.size())) + " bytes, not " +
                             IntText(params.recordSize);
            return result;
        }
    }

    std::string& csv = result.csv;
    csv = std::string(layout.heading) + "\r\nCategories\r\n";
    WriteCategories(layout, list.categoryBlock, &csv, &result.notCarried);
    for (int i = 0; i < layout.columnCount; ++i) csv += std::string(i ? "," : "") + layout.columns[i];
    csv += "\r\n";

    const ListFieldMapping* nameField = MappingOfField(params, 1);
    const ListFieldMapping* categoryField = MappingOfField(params, 0);
    for (size_t i = 0; i < list.records.size(); ++i) {
        const uint8_t* record = list.records[i].data.data();
        std::string line = RecordLine(layout, record, true);
        // A line the reader would cut in two loses more than the quotes
        // its texts cannot keep anyway.
        if (line.size() > static_cast<size_t>(kCsvLineSize - 2)) line = RecordLine(layout, record, false);
        csv += line + "\r\n";

        const std::vector<uint8_t> back = ReadBack(params, line, LoadBigEndian32(record));
        std::string problems = FieldDifferences(layout, record, back.data());
        const uint32_t category = LoadBigEndian32(record + categoryField->offset);
        if ((category & 0x0F) != list.records[i].category) {
            problems += std::string(problems.empty() ? "" : "; ") + "filed in category " +
                        IntText(list.records[i].category) + " but its Category says " +
                        IntText(static_cast<int32_t>(category));
        }
        if (!problems.empty()) {
            result.notCarried.push_back(name + " record " + IntText(static_cast<int32_t>(i + 1)) + " '" +
                                        Shown(TextAt(record + nameField->offset)) + "': " + problems);
        }
    }
    return result;
}

}  // namespace zov
