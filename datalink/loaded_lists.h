// The element lists this library has put into piece records.
//
// A load hands its lists to the host inside the piece record; the host gives
// them back by loading into the same record again. Each list is remembered
// with the record and the slot it was put in, so only a reload into that very
// slot frees it: a list the host built itself, or a list seen through a copy
// of the record (another record holding the same head), is never freed by us.
#pragma once
#include <cstddef>

#include "kvd/ardatalink.h"
#include "kvd/element.h"

namespace kvd::datalink {

// Records that a load put the list `head` into slot `slot` (0..3) of `piece`.
void AdoptLoadedList(const TPieceRecord& piece, int slot, TTempElement* head);

// Frees the list in slot `slot` of `piece` and sets the slot to nil when this
// library put that very list into that slot of that record; leaves any other
// list alone. Returns true when it freed the list.
bool ReleaseLoadedList(TPieceRecord& piece, int slot);

// Lists handed out and not yet given back (leak checks in tests).
std::size_t LoadedListCount();

}  // namespace kvd::datalink
