#include "datalink/loaded_lists.h"

#include <map>
#include <utility>

#include "base/element_list.h"

namespace kvd::datalink {

namespace {

using SlotKey = std::pair<const TPieceRecord*, int>;

Ptr32<TTempElement>& ListSlot(TPieceRecord& piece, int slot) {
    switch (slot) {
        case 0: return piece.List0;
        case 1: return piece.List1;
        case 2: return piece.List2;
        default: return piece.List3;
    }
}

// (record, slot) -> the head this library put there.
std::map<SlotKey, TTempElement*>& Given() {
    static std::map<SlotKey, TTempElement*> given;
    return given;
}

}  // namespace

void AdoptLoadedList(const TPieceRecord& piece, int slot, TTempElement* head) {
    if (head) Given()[{&piece, slot}] = head;
}

bool ReleaseLoadedList(TPieceRecord& piece, int slot) {
    auto it = Given().find({&piece, slot});
    if (it == Given().end()) return false;
    TTempElement* given = it->second;
    Given().erase(it);
    Ptr32<TTempElement>& held = ListSlot(piece, slot);
    // The host put another list into the slot: ours is the host's to answer
    // for now (it may have kept it elsewhere), and the host's list is not ours.
    if (static_cast<TTempElement*>(held) != given) return false;
    DisposeElementList(held);
    return true;
}

std::size_t LoadedListCount() { return Given().size(); }

}  // namespace kvd::datalink
