// Category reconciliation: before the records of a fast or slow
// synchronization are compared, the handheld's and the desktop's category
// tables are made to agree. Categories deleted on one side go on the other
// (their records to category 0), new desktop categories get a free handheld
// index, moved and renamed ones are matched by name and id, desktop records
// follow their category through the mapping, and the desktop table ends as
// a copy of the handheld's. The handheld wins wherever the two disagree,
// except for a name edited on the desktop alone.
#include "model/categories.h"
#include "model/conduit_log.h"
#include "stores/desktop_store.h"
#include "stores/record_store.h"
#include "stores/text_buffer.h"
#include "sync/record_syncer.h"

namespace zov {

namespace {

constexpr int32_t kMappingEntries = 32;

}  // namespace

int32_t RecordSyncer::SyncCategories() {
    if (!(options & kOptionArchivePerCategory)) return 0;
    CategoryTable* handheld = handheldStore->GetCategories();
    CategoryTable* desktop = desktopStore->GetCategories();
    if (!handheld || !desktop) return 0;
    if (desktop->Equals(*handheld)) return 0;

    int32_t status = MarkWinningCategories();
    if (status == 0) status = DropVanishedCategories(desktop, handheld, 0);
    if (status == 0) status = DropVanishedCategories(handheld, desktop, 1);
    if (status == 0) status = MatchCategories();
    if (status == 0) status = AddNewDesktopCategories();
    if (status == 0 && categoryMappingChanged) status = desktopStore->RemapCategories(categoryMapping);
    if (status != 0) return status;

    // Whatever is left of the desktop table has been settled above; it
    // becomes the handheld's.
    for (CategoryEntry* entry = handheld->First(); entry; entry = handheld->Next()) {
        CategoryEntry copy(*entry);
        desktop->Add(copy);
    }
    return 0;
}

int32_t RecordSyncer::MarkWinningCategories() {
    const bool slow = settings.syncType == kSlowSync && !fastCategories;
    if (settings.sideSelector == 1) {
        handheldStore->GetCategories()->MarkAllEdited();
    } else if (settings.sideSelector == 2) {
        desktopStore->GetCategories()->MarkAllEdited();
        if (slow) handheldStore->GetCategories()->MarkAllEdited();
    } else if (slow) {
        handheldStore->GetCategories()->MarkAllEdited();
    }
    return 0;
}

int32_t RecordSyncer::DropVanishedCategories(CategoryTable* table, CategoryTable* other, int32_t handheld) {
    if (settings.sideSelector == 2) return 0;
    RecordStore* store = handheld ? handheldStore : desktopStore;
    int32_t status = 0;
    for (CategoryEntry* entry = table->First(); entry && status == 0; entry = table->Next()) {
        if (entry->IsEdited() || other->FindByName(entry->NamePointer()) || other->FindById(entry->GetId()))
            continue;
        const int32_t index = entry->GetIndex();
        // The handheld moved its own records when it deleted the category;
        // the desktop's follow without becoming changes of their own, which
        // would bring back a record the handheld deleted or make a conflict
        // of one it changed.
        DesktopStore* follower = handheld ? nullptr : dynamic_cast<DesktopStore*>(desktopStore);
        status = follower ? follower->FollowCategoryMove(index, 0) : store->ChangeCategory(index, 0);
        if (status != 0) return status;
        // A handheld record left in the index without its category (one the
        // handheld deleted earlier) follows too, or the sides would differ.
        if (handheld || !other->EntryAt(index)) {
            if (!handheld) status = handheldStore->ChangeCategory(index, 0);
            if (status != 0) return status;
            handheldMoves[index] = 0;
        }
        if (handheld) log->ReportCategoryDeleted(entry->NamePointer(), 0);
        status = table->DeleteAt(index);
    }
    return status;
}

int32_t RecordSyncer::MatchCategories() {
    CategoryTable* handheld = handheldStore->GetCategories();
    CategoryTable* desktop = desktopStore->GetCategories();
    int32_t status = 0;
    for (CategoryEntry* h = handheld->First(); h && status == 0; h = handheld->Next()) {
        CategoryEntry* pn = desktop->FindByName(h->NamePointer());
        CategoryEntry* pi = desktop->FindById(h->GetId());
        if (pn && pn->GetIndex() == h->GetIndex()) {
            if (!pi || pi == pn) {
                desktop->DeleteAt(pn->GetIndex());
                continue;
            }
            // Another desktop category has this one's id: its records join
            // this index.
            const int32_t pnIndex = pn->GetIndex();
            status = desktopStore->ChangeCategory(pi->GetIndex(), h->GetIndex());
            if (status != 0) {
                log->ReportCategoryMoveFailed(pi->NamePointer(), 0);
                desktop->DeleteAt(pnIndex);
                break;
            }
            desktop->DeleteAt(pi->GetIndex());
            desktop->DeleteAt(pnIndex);
        } else if (pn) {
            // Moved to another index: the desktop records follow it.
            const int32_t pnIndex = pn->GetIndex();
            MapCategory(*pn, *h);
            if (pi) {
                MapCategory(*pi, *h);
                const int32_t piIndex = pi->GetIndex();
                desktop->DeleteAt(piIndex);
                if (piIndex != pnIndex) desktop->DeleteAt(pnIndex);
            } else {
                desktop->DeleteAt(pnIndex);
            }
        } else if (pi) {
            // Renamed: a name edited on the desktop alone comes to the
            // handheld.
            if (!h->IsEdited() && pi->IsEdited()) {
                h->SetName(pi->NamePointer());
                handheld->SetChanged(1);
            }
            if (pi->GetIndex() != h->GetIndex()) MapCategory(*pi, *h);
            desktop->DeleteAt(pi->GetIndex());
        } else {
            // Unknown to the desktop: a handheld category of exactly the same
            // name at a lower index takes its records.
            const TextBuffer name(platform_, h->NamePointer());
            for (int32_t index = 0; index < h->GetIndex(); ++index) {
                CategoryEntry* e = handheld->EntryAt(index);
                if (!e || name.CompareText(e->NamePointer()) != 0) continue;
                handheldStore->ChangeCategory(h->GetIndex(), e->GetIndex());
                handheldMoves[h->GetIndex()] = e->GetIndex();
                handheld->DeleteAt(h->GetIndex());
                break;
            }
        }
    }
    return status;
}

int32_t RecordSyncer::AddNewDesktopCategories() {
    CategoryTable* handheld = handheldStore->GetCategories();
    CategoryTable* desktop = desktopStore->GetCategories();
    int32_t status = 0;
    for (CategoryEntry* e = desktop->First(); e && status == 0; e = desktop->Next()) {
        const int32_t index = e->GetIndex();
        const int32_t freeIndex = handheld->FirstFreeIndex();
        if (freeIndex == -1) {
            // No room on the handheld: the category goes, its records to
            // category 0.
            log->ReportTooManyCategories(e->NamePointer(), 0);
            status = desktopStore->ChangeCategory(index, 0);
            if (status != 0) return status;
            log->ReportCategoryDeleted(e->NamePointer(), 0);
            desktop->DeleteAt(index);
            continue;
        }
        e->SetIndex(freeIndex);
        status = handheld->Add(*e);
        if (status != 0) return status;
        SetCategoryMapping(index, freeIndex);
        desktop->DeleteAt(index);
    }
    return status;
}

int32_t RecordSyncer::SetCategoryMapping(int32_t index, int32_t newIndex) {
    if (index >= 0 && index < kMappingEntries) categoryMapping[index] = newIndex;
    categoryMappingChanged = 1;
    return 0;
}

int32_t RecordSyncer::MapCategory(const CategoryEntry& from, const CategoryEntry& to) {
    return SetCategoryMapping(from.GetIndex(), to.GetIndex());
}

}  // namespace zov
