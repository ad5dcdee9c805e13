/*
 * Keeps the run-time data of the 16 tombstone items (a relief mesh, a preview picture) in a table
 * indexed by item index, with a nonzero token on each entry. An item record reaches its entry only
 * while one of its RunTime fields holds that token. Claim issues a fresh token and clears the
 * record's RunTime fields whenever the match fails, so a copied, loaded or zeroed record rebuilds
 * its data instead of using another record's. The rest converts file names between the record's
 * Windows-1252 bytes and UTF-8, finds items by flag or by a point, and builds the caption and
 * extension strings the tab shows.
 */
#include "templates/tombstone_items.h"

#include <cstring>
#include <filesystem>

#include "base/cp1252.h"
#include "base/log.h"
#include "engine/files/relief_file.h"
#include "kvd/error.h"

namespace kvd {

namespace {

// Token 0 marks a free entry; reliefFailed tells a relief that could not be read apart from one
// not read yet, since both leave relief null.
struct RunTimeEntry {
    std::uint32_t token = 0;
    std::unique_ptr<files::ReliefSurface> relief;
    bool reliefFailed = false;
    std::unique_ptr<ui::Picture> preview;

    void Release() {
        token = 0;
        relief.reset();
        reliefFailed = false;
        preview.reset();
    }
    // Looks only at the data and the failure mark, not at the token; only the test counter below
    // uses it.
    bool Holds() const { return relief || reliefFailed || preview; }
};

// One slot per item index, not per record, so two records holding item k share slot k and only the
// one carrying its token owns it.
RunTimeEntry g_entries[kTombstoneItemCount];
// Counts up on every Claim that finds no owned entry.
std::uint32_t g_nextToken = 0;
ReliefPictureMaker g_reliefPictureMaker;

enum RunTimeField { kMeshVertices = 0, kMeshTriangles = 1, kPreview = 2 };

bool ValidIndex(int k) { return k >= 0 && k < kTombstoneItemCount; }

// The entry of item k when it belongs to this item record, else null.
RunTimeEntry* Owned(const TombstoneItem& item, int k) {
    if (!ValidIndex(k)) return nullptr;
    RunTimeEntry& e = g_entries[k];
    // Token 0 is never issued, so a zeroed record, whose RunTime fields are all 0, never matches a
    // free entry.
    if (e.token == 0) return nullptr;
    // A match in any of the three fields counts as ownership; the callers then check the one field
    // they need.
    for (std::uint32_t t : item.RunTime)
        if (t == e.token) return &e;
    return nullptr;
}

// The entry of item k for new data: a stale one is released first.
RunTimeEntry& Claim(TombstoneItem& item, int k) {
    RunTimeEntry* e = Owned(item, k);
    if (e) return *e;
    RunTimeEntry& fresh = g_entries[k];
    fresh.Release();
    // Skips 0 on wrap-around: after 0xFFFFFFFF the increment gives 0, which becomes 1.
    if (++g_nextToken == 0) ++g_nextToken;
    fresh.token = g_nextToken;
    // Clearing all three fields first means only the field the caller sets next refers to the new
    // entry; a claim for a preview leaves the mesh fields 0, so the relief is still read on first
    // use.
    std::memset(item.RunTime, 0, sizeof item.RunTime);
    return fresh;
}

}  // namespace

std::string ItemPath(const ShortString<128>& name) { return Cp1252ToUtf8(name.view()); }

bool SetItemPath(ShortString<128>& name, const std::string& path) {
    bool lossy = false;
    // A character with no Windows-1252 byte sets lossy; storing it as '?' would name another file,
    // so it is refused. The limit is counted after conversion, so "é" (two UTF-8 bytes) takes one
    // place.
    const std::string bytes = Utf8ToCp1252(path, '?', &lossy);
    if (lossy || bytes.size() > 128) return false;
    name.assign(bytes);
    return true;
}

std::u16string ItemText(const TombstoneItem& item) {
    std::u16string s;
    // Stops at the first zero or one short of the array's end, so the last element is never read.
    for (std::size_t i = 0; i < std::size(item.Text) - 1 && item.Text[i] != 0; ++i) s.push_back(item.Text[i]);
    return s;
}

// The kind lives in bits 2 to 4 of Flags. Example: Flags 0x01 with kind 3 gives (0x01 & ~0x1C) |
// 0x0C = 0x0D; a kind above 7 is cut to its low three bits.
void SetItemKind(TombstoneItem& item, int kind) { item.Flags = (item.Flags & ~(7 << 2)) | ((kind & 7) << 2); }

ui::Picture* ItemPreviewPicture(const TombstoneItem& item, int k) {
    RunTimeEntry* e = Owned(item, k);
    // An entry owned only through the mesh fields gives no picture.
    return (e && item.RunTime[kPreview] == e->token) ? e->preview.get() : nullptr;
}

ui::Picture& SetItemPreviewPicture(TombstoneItem& item, int k, std::unique_ptr<ui::Picture> picture) {
    // Throws rather than returning null because a reference is returned.
    if (!ValidIndex(k)) throw Error("tombstone item " + std::to_string(k) + " does not exist");
    RunTimeEntry& e = Claim(item, k);
    e.preview = std::move(picture);
    item.RunTime[kPreview] = e.token;
    return *e.preview;
}

const files::ReliefSurface* ItemReliefSurface(TombstoneItem& item, int k) {
    if (!ValidIndex(k)) return nullptr;
    if (RunTimeEntry* e = Owned(item, k); e && item.RunTime[kMeshVertices] == e->token)
        return e->relief.get();  // null after a failed reading: not read again until reset
    // Claim keeps an owned entry, preview included. Both mesh fields are set before reading, so a
    // failed reading also counts as done and is not repeated.
    RunTimeEntry& e = Claim(item, k);
    item.RunTime[kMeshVertices] = item.RunTime[kMeshTriangles] = e.token;
    try {
        e.relief = std::make_unique<files::ReliefSurface>(files::ReadRelief(ItemPath(item.FirstFileName)));
    } catch (const std::exception& ex) {
        e.reliefFailed = true;
        // The log gives the item number counted from 1.
        WriteLog(std::string("Lapide: relief of item ") + std::to_string(k + 1) + ": " + ex.what());
    }
    return e.relief.get();
}

void ResetTombstoneItem(TemplateParameters& p, int k) {
    if (!ValidIndex(k)) return;
    TombstoneItem& item = p.TombstoneItems[k];
    // Releases only an entry this record owns, so resetting one record leaves the data of another
    // record with the same index alone; the memset then zeroes the RunTime fields too.
    if (Owned(item, k)) g_entries[k].Release();
    std::memset(static_cast<void*>(&item), 0, sizeof item);
}

void ResetTombstone(TemplateParameters& p) {
    // Releases every entry whether or not this record owns it.
    for (auto& e : g_entries) e.Release();
    std::memset(static_cast<void*>(p.TombstoneItems), 0, sizeof p.TombstoneItems);
    auto* raw = reinterpret_cast<std::uint8_t*>(&p);
    // Clears a fixed 6976 bytes from the SlabWidth field on, which depends on the field order of
    // TemplateParameters.
    std::memset(raw + offsetof(TemplateParameters, SlabWidth), 0, 6976);
}

int LiveItemRunTimeEntries() {
    int n = 0;
    for (const auto& e : g_entries) n += e.Holds() ? 1 : 0;
    return n;
}

void SetReliefPictureMaker(ReliefPictureMaker maker) { g_reliefPictureMaker = std::move(maker); }
const ReliefPictureMaker& CurrentReliefPictureMaker() { return g_reliefPictureMaker; }

int FirstFreeTombstoneItem(const TemplateParameters& p) {
    for (int k = 0; k < kTombstoneItemCount; ++k)
        if (!(p.TombstoneItems[k].Flags & kItemInUse)) return k;
    return -1;
}

bool AnyTombstoneItemInUse(const TemplateParameters& p) {
    for (const auto& it : p.TombstoneItems)
        if (it.Flags & kItemInUse) return true;
    return false;
}

// Bounds are strict, so a point on an edge misses, and a box of zero size is never hit. The loop
// keeps the last match, so a higher index wins, as in painting order.
int PickTombstoneItem(const TemplateParameters& p, double x, double y) {
    int hit = -1;
    for (int k = 0; k < kTombstoneItemCount; ++k) {
        const TombstoneItem& it = p.TombstoneItems[k];
        if (!(it.Flags & kItemInUse)) continue;
        bool inside;
        // A text is tested against its Extents (0 and 1 as the lower corner, 2 and 3 as the
        // upper); other kinds against a box centred on X, Y.
        if (it.Kind() == kItemText) {
            inside = it.Extents[0] < x && x < it.Extents[2] && it.Extents[1] < y && y < it.Extents[3];
        } else {
            const double hw = it.SizeX / 2.0, hh = it.SizeY / 2.0;
            inside = it.X - hw < x && x < it.X + hw && it.Y - hh < y && y < it.Y + hh;
        }
        if (inside) hit = k;
    }
    return hit;
}

std::string ItemFileCaption(const TombstoneItem& item) {
    const int kind = item.Kind();
    std::string path;
    // Kinds up to kItemEngraving show their first file name, a text its second; any other kind
    // gets an empty caption.
    if (kind <= kItemEngraving)
        path = ItemPath(item.FirstFileName);
    else if (kind == kItemText)
        path = ItemPath(item.SecondFileName);
    else
        return {};
    // Either separator: names typed on the host side may carry "\".
    const auto slash = path.find_last_of("/\\");
    // With no separator the whole path is the caption.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MachiningExtensionList(int hostMachiningType) {
    const char* zl5 = ".ZL5";
    const char* zl6 = ".ZL6";
    const char* zl7 = ".ZL7";
    // Type 4 gives ".ZL5;.ZL6;.ZL7", type 7 puts .ZL6 first, and any other type puts .ZL7 first.
    if (hostMachiningType == 4) return std::string(zl5) + ";" + zl6 + ";" + zl7;
    if (hostMachiningType == 7) return std::string(zl6) + ";" + zl7 + ";" + zl5;
    return std::string(zl7) + ";" + zl6 + ";" + zl5;
}

}  // namespace kvd
