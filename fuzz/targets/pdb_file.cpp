#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"
#include "handheld/pdb_file.h"

namespace zov {
namespace fuzz {

using handheld::PdbFile;
using handheld::PdbRecord;
using handheld::PdbResource;

std::string PdbFileInput(const uint8_t* data, size_t size) {
    PdbFile file;
    std::string error;
    if (!handheld::ParsePdb(data, size, &file, &error))
        return error.empty() ? "refused without a reason" : "";

    // What parses comes from inside the image: its chunks never add up to
    // more than the image holds.
    size_t total = file.appInfo.size() + file.sortInfo.size();
    for (const PdbRecord& r : file.records) total += r.data.size();
    for (const PdbResource& r : file.resources) total += r.data.size();
    if (total > size) return "chunks add up to more than the image";
    if (file.name.size() >= handheld::kPdbNameSize) return "name of 32 or more bytes";

    // Anything the parser accepts can be written, and the written image
    // reads back as the same file: writing it again gives the same bytes
    // (the writer stores every field, so equal images mean equal files).
    std::vector<uint8_t> image;
    if (!handheld::SerializePdb(file, &image, &error)) return "a parsed file cannot be written: " + error;
    PdbFile again;
    if (!handheld::ParsePdb(image.data(), image.size(), &again, &error))
        return "a written file does not parse: " + error;
    std::vector<uint8_t> second;
    if (!handheld::SerializePdb(again, &second, &error)) return "a re-parsed file cannot be written: " + error;
    if (second != image) return "the written file does not round-trip";
    return "";
}

}  // namespace fuzz
}  // namespace zov
