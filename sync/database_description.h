// The 78-byte description of one handheld database that the host hands in
// (SyncSettings::remoteInfos) or the driver builds from the settings. Only
// these fields are read or written; the other bytes are the host's.
// Little-endian.
//
//   0   32-bit  card number
//   4   16-bit  database flags
//   6   32-bit  database type
//   10  32      database name, NUL-terminated
//   42  32-bit  creator id
//   46  16-bit  version
//   48, 54, 58, 62  32-bit  the four carried values, handed on to the
//                           desktop and archive files only
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/byte_order.h"

namespace zov {

constexpr uint32_t kDatabaseDescriptionSize = 78;
constexpr uint32_t kDatabaseNameSize = 32;  // with the terminator

// A view of a description's bytes.
class DatabaseDescription {
public:
    explicit DatabaseDescription(uint8_t* bytes) : bytes_(bytes) {}

    uint32_t CardNumber() const { return GetLittle32(bytes_ + 0); }
    uint16_t Flags() const { return GetLittle16(bytes_ + 4); }
    uint32_t Type() const { return GetLittle32(bytes_ + 6); }
    // The name into `out`, terminated within its 32 bytes whatever the
    // host wrote.
    void CopyName(char (&out)[kDatabaseNameSize]) const {
        std::memcpy(out, bytes_ + 10, kDatabaseNameSize - 1);
        out[kDatabaseNameSize - 1] = 0;
    }
    uint32_t Creator() const { return GetLittle32(bytes_ + 42); }
    uint16_t Version() const { return GetLittle16(bytes_ + 46); }
    // The carried values, 1 to 4.
    uint32_t Carried(int n) const { return GetLittle32(bytes_ + kCarriedOffsets[n - 1]); }

    // The description the driver builds: card, flags, version and carried
    // values 0, the given type, creator and name (cut to 31 bytes; null is
    // empty). The other bytes are zeroed.
    void Build(const char* name, uint32_t creator, uint32_t type) {
        std::memset(bytes_, 0, kDatabaseDescriptionSize);
        PutLittle32(bytes_ + 6, type);
        PutLittle32(bytes_ + 42, creator);
        if (name) {
            size_t length = std::strlen(name);
            if (length > kDatabaseNameSize - 1) length = kDatabaseNameSize - 1;
            std::memcpy(bytes_ + 10, name, length);
        }
    }

private:
    static constexpr uint32_t kCarriedOffsets[4] = {48, 54, 58, 62};
    uint8_t* bytes_;
};

}  // namespace zov
