// The record store's sorts, over its slot array. They work inside slots 0
// to usedLength - 1, leave empty slots where they are, and move records only
// by exchanging two filled slots (each record then carries its new slot as
// recordIndex), so the order among records with equal keys is the one these
// exchanges produce; callers and tests rely on it.
#pragma once

#include <cstdint>

namespace zov {

class RecordArray;
class SyncRecord;

// Exchange sort on an unsigned key: for each filled slot j from the first,
// and each filled slot i from the last down to j + 1, slots j and i are
// exchanged when the key of j is greater. Quadratic in the slots used.
void ExchangeSortByKey(RecordArray& array, uint32_t (*key)(const SyncRecord&));

// Records for which `flagged` holds come before the others: for each slot b
// whose record is not flagged, the first flagged record after b is
// exchanged into b. The search for that record never needs to look back
// (after an exchange every slot up to the flagged record's old slot holds an
// unflagged record or none), so one pass over the slots does it: linear in
// the slots used, with exactly the exchanges of the slot-by-slot search.
void MoveFlaggedFirst(RecordArray& array, bool (*flagged)(const SyncRecord&));

}  // namespace zov
