// A desktop database file laid out by hand, field by field (little-endian),
// for tests that need files the store itself would not write: status bits,
// wrong counts, damaged heads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zov::test {

struct DesktopImage {
    std::vector<uint8_t> bytes;

    DesktopImage& Long(uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    DesktopImage& Short(uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    DesktopImage& Text(const std::string& text, size_t width) {
        std::string field = text;
        field.resize(width, '\0');
        bytes.insert(bytes.end(), field.begin(), field.end());
        return *this;
    }
    DesktopImage& Header(int32_t recordCount, uint32_t appInfoSize = 0, uint32_t sortInfoSize = 0) {
        Long(84).Short(1).Text("Test", 34).Long(1).Long(0x74657374).Long(0x44415441).Short(0).Short(0);
        Long(0).Long(0).Long(0).Long(0);
        return Long(static_cast<uint32_t>(recordCount)).Long(appInfoSize).Long(sortInfoSize);
    }
    DesktopImage& Block(uint32_t capacity, const std::string& data, uint32_t carried = 0) {
        Long(56 + capacity).Short(0x1002).Short(0).Long(56).Text("Test", 32);
        Long(capacity).Long(static_cast<uint32_t>(data.size())).Long(carried);
        return Text(data, capacity);
    }
    DesktopImage& Record(uint32_t id, uint16_t attributes, uint32_t category, const std::string& data) {
        Long(40 + static_cast<uint32_t>(data.size())).Long(0x1002).Long(40).Long(0).Long(id).Long(0);
        Short(attributes).Short(0).Long(category).Long(0).Long(static_cast<uint32_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
};

}  // namespace zov::test
