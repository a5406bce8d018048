#include "stores/record_sorts.h"

#include "model/sync_record.h"
#include "stores/record_array.h"

namespace zov {

void ExchangeSortByKey(RecordArray& array, uint32_t (*key)(const SyncRecord&)) {
    const uint32_t used = array.UsedLength();
    if (used < 2) return;
    for (uint32_t j = 0; j + 1 < used; ++j) {
        if (!array.At(j)) continue;
        for (uint32_t i = used - 1; i > j; --i) {
            const SyncRecord* later = array.At(i);
            if (later && key(*array.At(j)) > key(*later)) array.Exchange(j, i);
        }
    }
}

void MoveFlaggedFirst(RecordArray& array, bool (*flagged)(const SyncRecord&)) {
    const uint32_t used = array.UsedLength();
    uint32_t search = 0;  // no flagged record lies between b and here
    for (uint32_t b = 0; b + 1 < used; ++b) {
        const SyncRecord* record = array.At(b);
        if (!record || flagged(*record)) continue;
        if (search <= b) search = b + 1;
        while (search < used && !(array.At(search) && flagged(*array.At(search)))) ++search;
        if (search >= used) return;  // no flagged record after b, nor after any later slot
        array.Exchange(b, search);
        ++search;
    }
}

}  // namespace zov
