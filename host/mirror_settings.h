// The settings of one `mirror` run: the generic synchronizer for one
// handheld database, as a plain RecordSyncer gets them from the host.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host_records.h"
#include "platform/platform.h"

namespace zov::host {

struct MirrorRequest {
    std::string database;      // the handheld database
    int32_t syncType = 0;      // --type
    std::string localName;     // --local: the desktop file in the user folder
    int32_t sideSelector = 0;  // --side
};

// `settings` for `request`: the type, the user folder (`userFolder` in the
// host's form, without its trailing separator), the local file name and
// side, one database named `request.database` (which must outlive the
// settings) with the creator and type of its handheld file in
// `handheldFolder`, or of the desktop file's header when the handheld has
// no such database (0 when neither tells). False, with *error set, when a
// folder or name does not fit its field.
bool BuildMirrorSettings(const Platform& platform, const std::string& handheldFolder, const std::string& userFolder,
                         const MirrorRequest& request, SyncSettings* settings, std::string* error);

}  // namespace zov::host
