/*
 * Holds the shared state of one import: the finished list's head and tail, and the warning text
 * gathered during the call. BeginImportList must run before anything is appended, since it empties
 * the list, points the appender at an empty list and clears the extents. EndImportList then copies
 * the appender's list into ImportListHead and ImportListTail. DisposeImportList frees those
 * records and resets the appender as well, so later appends start a new list. The file also
 * converts the exports' file names to UTF-8.
 */
#include "exchange/import_list.h"

#include <algorithm>

#include "base/appender.h"
#include "base/cp1252.h"
#include "base/element_list.h"
#include "base/log.h"
#include "ui/dialogs.h"

namespace kvd::dxf {

TTempElement* ImportListHead = nullptr;
TTempElement* ImportListTail = nullptr;

namespace {
std::string g_messages;
constexpr std::size_t kShortNameLimit = 128;
}  // namespace

void BeginImportList() {
    ImportListHead = nullptr;
    ImportListTail = nullptr;
    CurrentListHead = nullptr;
    CurrentListTail = nullptr;
    CurrentContourStart = nullptr;
    ResetExtents();
}

void EndImportList() {
    ImportListHead = CurrentListHead;
    ImportListTail = CurrentListTail;
}

void DisposeImportList() {
    TTempElement* e = ImportListHead;
    while (e) {
        TTempElement* next = e->Next;
        FreeElement(e);
        e = next;
    }
    ImportListHead = nullptr;
    ImportListTail = nullptr;
    // The appender must not go on from a freed tail.
    CurrentListHead = nullptr;
    CurrentListTail = nullptr;
    CurrentContourStart = nullptr;
}

std::string& ImportMessages() { return g_messages; }

// Each line is followed by LF then CR, the order ShowImportMessages expects when it strips the
// CRs.
void AddImportMessage(const std::string& cp1252Line) {
    g_messages += cp1252Line;
    g_messages += "\n\r";
}

void ShowImportMessages() {
    // An empty buffer, or one holding a single character, shows nothing and logs nothing.
    if (g_messages.size() <= 1) return;
    std::string text = Cp1252ToUtf8(g_messages);
    // LF CR pairs separate the lines; the message box wants plain LF.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    WriteLog("ImportMessages: " + text);
    ui::ShowMessage(text);
}

void FillImportInfo(TDxfImportInfo& info) {
    if (DrawingExtents.Set) {
        const long double minX = DrawingExtents.MinX, minY = DrawingExtents.MinY;
        info.MinX = minX;
        info.MinY = minY;
        info.Width = static_cast<long double>(DrawingExtents.MaxX) - minX;
        info.Height = static_cast<long double>(DrawingExtents.MaxY) - minY;
        info.Scale = 1.0L;
    }
    // Set even when no extents were measured, so an unmeasured list still reports whether it holds
    // records.
    info.NotEmpty = ImportListHead != nullptr ? 1 : 0;
}

std::string FileNameFromShortString(const std::uint8_t* name) {
    if (!name) return {};
    // The first byte is the length and the characters follow it; a length of 200, for example, is
    // logged in full and cut to 128.
    std::size_t length = name[0];
    if (length > kShortNameLimit) {
        WriteLog("File name cut to " + std::to_string(kShortNameLimit) + " of its " + std::to_string(length) +
                 " characters: " + Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(name + 1), length)));
        length = kShortNameLimit;
    }
    return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(name + 1), length));
}

std::string FileNameFromUtf16(const char16_t* name) {
    std::string out;
    if (!name) return out;
    for (const char16_t* p = name; *p; ++p) {
        char32_t cp = *p;
        // A high surrogate (D800 to DBFF) followed by a low one (DC00 to DFFF) makes one code
        // point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and ++p skips the low
        // half. Reading p[1] is in bounds because *p is not the terminator. An unpaired surrogate
        // is passed to AppendUtf8 as it is.
        if (cp >= 0xD800 && cp < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace kvd::dxf
