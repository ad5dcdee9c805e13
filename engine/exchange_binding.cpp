/*
 * Runs each foreign-drawing import by loading the exchange library, calling one of its import
 * exports with the file named in ImportFileName, and copying the returned records before letting
 * the library free its list. HPGL and metafile records are copied unchanged. DXF records go
 * through DxfRecordSorter, which routes texts and dimensions into AnnotationList, the info record
 * into the Dxf* globals, and everything else into the shared ImportedElementsHead/Tail list. That
 * list is appended to, not cleared, by each import. The copy must finish before Dispose and before
 * the ExchangeLibrary goes out of scope, because the records belong to the library.
 */
#include "engine/exchange_binding.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <exception>

#include "base/cp1252.h"
#include "base/element_list.h"
#include "base/host_settings.h"
#include "base/log.h"
#include "base/number_format.h"
#include "base/precision.h"
#include "base/text_part.h"
#include "kvd/kvddxf.h"
#include "platform/module_path.h"

namespace kvd::engine {

// State shared with the callers of the import functions. ImportFileName must be set before an
// import, and the results are read from the other globals afterwards.
std::string ImportFileName;
TTempElement* ImportedElementsHead = nullptr;
TTempElement* ImportedElementsTail = nullptr;
std::vector<TAnnotation> AnnotationList;
std::string DxfUnitsName;
int DxfRelease = 0;
int DxfUnits = 0;
bool DxfWorkableLayer = false;

namespace {

using DxfImportFn = void (*)(TTempElement**, TDxfImportInfo*, const char16_t*);
using ShortNameImportFn = void (*)(TTempElement**, const std::uint8_t*);
using DisposeFn = void (*)();

// Record kinds the DXF export uses for texts, dimensions and the info record; every other kind is
// treated as geometry.
constexpr std::uint16_t kTextKind = 9;
constexpr std::uint16_t kDimensionKind = 10;
constexpr std::uint16_t kInfoKind = 11;
// Each continuation record carries 28 characters, so a 60-character text is followed by (60 + 27)
// / 28 = 3 continuations.
constexpr std::size_t kCharsPerContinuation = 28;
constexpr std::size_t kUnitsNameLimit = 20;
constexpr std::uint16_t kColourMarkBit = 1u << 12;

// Empty means ExchangeLibraryPath computes the default location.
std::string g_libraryPath;

// The loaded library for one import; unloaded when it goes.
class ExchangeLibrary {
public:
    ExchangeLibrary() {
        // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than
        // mid-import. A failure is only logged, and callers must test Loaded().
        handle_ = ::dlopen(ExchangeLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = ::dlerror();
            WriteLog(std::string("KvdDxf.DLL: ") + (why ? why : "cannot be loaded"));
        }
    }
    ~ExchangeLibrary() {
        if (handle_) ::dlclose(handle_);
    }
    ExchangeLibrary(const ExchangeLibrary&) = delete;
    ExchangeLibrary& operator=(const ExchangeLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    template <typename F>
    F Find(const char* name) const {
        // Yields null when the export is absent; every caller tests the result before calling it.
        return reinterpret_cast<F>(::dlsym(handle_, name));
    }
    // Lets the library free the list of its last import, when it can.
    void Dispose() const {
        // The export is optional; without it nothing is freed.
        if (auto dispose = Find<DisposeFn>("DisposeDXFfromTEMP")) dispose();
    }

private:
    void* handle_ = nullptr;
};

// Calls an import export; an exception from it means an empty import.
template <typename Call>
TTempElement* CallImport(const char* what, Call call) {
    // Starts null, so an import that stores nothing or throws yields an empty list.
    TTempElement* list = nullptr;
    try {
        call(&list);
    } catch (const std::exception& e) {
        WriteLog(std::string(what) + ": " + e.what());
        return nullptr;
    } catch (...) {
        WriteLog(std::string(what) + ": the import failed");
        return nullptr;
    }
    return list;
}

// The file name as a length-prefixed Windows-1252 string of at most 255.
std::vector<std::uint8_t> ShortFileName(const std::string& utf8) {
    std::string bytes = Utf8ToCp1252(utf8);
    // The length prefix is one byte: a 300-byte name is cut to 255 bytes with prefix 255.
    if (bytes.size() > 255) bytes.resize(255);
    std::vector<std::uint8_t> out(bytes.size() + 1);
    out[0] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(out.data() + 1, bytes.data(), bytes.size());
    return out;
}

// Decodes UTF-8 by its lead byte only. A lead byte whose sequence would run past the end is taken
// as one code unit by itself. Code points above U+FFFF become surrogate pairs: U+1F600 gives
// 0xF600 after subtracting 0x10000, so 0xD83D then 0xDE00.
std::u16string Utf16FileName(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        std::size_t n = 1;
        if (c >= 0xF0 && i + 3 < utf8.size()) {
            cp = ((c & 7u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) | (utf8[i + 3] & 0x3Fu);
            n = 4;
        } else if (c >= 0xE0 && i + 2 < utf8.size()) {
            cp = ((c & 0xFu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
            n = 3;
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            cp = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
            n = 2;
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Rounds half away from zero, after narrowing the long double to double.
long nint(long double v) { return std::lround(static_cast<double>(v)); }

void SetText(TAnnotation& a, const std::string& text) {
    // Text holds a length byte plus at most 255 characters, so longer text is cut.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    a.Text[0] = static_cast<std::uint8_t>(n);
    std::memcpy(a.Text + 1, text.data(), n);
}

TAnnotation NewAnnotation(std::uint8_t type) {
    TAnnotation a{};
    a.Type = type;
    a.Fixed5 = 5;
    return a;
}

// A text (first record and continuations) being collected.
struct PendingText {
    std::uint16_t kind = 0;
    std::size_t characters = 0;
    std::size_t continuations = 0;
    std::string text;
    TAnnotation annotation{};
};

// Sorts the records of one DXF import into geometry, annotations and the
// info values.
class DxfRecordSorter {
public:
    // While continuations are owed, a record of the pending kind is appended to the pending text,
    // and the last one completes it.
    void Take(const TTempElement& e) {
        if (pending_.continuations > 0 && e.Kind == pending_.kind) {
            AppendTextRecordBytes(e, pending_.text);
            if (--pending_.continuations == 0) Finish();
            return;
        }
        // A record of another kind arriving early completes the text with the characters collected
        // so far.
        if (pending_.continuations > 0) Finish();  // cut short: keep what arrived
        switch (e.Kind) {
            case kTextKind: StartText(e); break;
            case kInfoKind: StartInfo(e); break;
            case kDimensionKind: TakeDimension(e); break;
            default: TakeGeometry(e); break;
        }
    }
    void End() {
        // Kind is nonzero only while continuations are still owed, since Finish resets it.
        if (pending_.kind != 0) Finish();
    }

private:
    void Begin(std::uint16_t kind, const TTempElement& e) {
        pending_ = {};
        pending_.kind = kind;
        // Bulge carries the character count, with negatives taken as 0. Characters are capped at
        // 255, but continuations follow the full count so every record is consumed: for 300,
        // characters = 255 and continuations = 11.
        const long n = std::max(0L, nint(e.Bulge.ToLongDouble()));
        pending_.characters = static_cast<std::size_t>(std::min(n, 255L));
        pending_.continuations = (static_cast<std::size_t>(n) + kCharsPerContinuation - 1) / kCharsPerContinuation;
    }

    void StartText(const TTempElement& e) {
        Begin(kTextKind, e);
        TAnnotation& a = pending_.annotation;
        a = NewAnnotation(7);
        const long double x = e.X, y = e.Y;
        const long double rotation = e.Aux;
        // Converts degrees to radians with the sign flipped. Points[2..3] then lie one unit from
        // the insertion point: rotation 0 gives (x − 1, y), rotation 90 gives (x, y + 1).
        const long double radians = -rotation * 3.14159265358979323846L / 180.0L;
        a.Points[0] = static_cast<float>(x);
        a.Points[1] = static_cast<float>(y);
        a.Points[2] = static_cast<float>(x - std::cos(radians));
        a.Points[3] = static_cast<float>(y - std::sin(radians));
        // Z carries the justification; only its low byte is kept.
        a.Justification = static_cast<std::uint8_t>(nint(e.Z.ToLongDouble()) & 0xFF);
        a.Rotation = e.Aux;
        // A height that rounds to zero or below falls back to the host default.
        a.TextHeight = RoundToPrecision(e.Correction) > 0 ? e.Correction
                                                           : static_cast<float>(Host.DefaultTextHeight());
        if (pending_.continuations == 0) Finish();
    }

    void StartInfo(const TTempElement& e) {
        Begin(kInfoKind, e);
        DxfRelease = static_cast<int>(nint(e.X.ToLongDouble()));
        DxfUnits = static_cast<int>(nint(e.Y.ToLongDouble()));
        // Bit 0 of Correction enables workable layers, but only when the host setting allows it.
        DxfWorkableLayer = Host.HonourLayerWorkability() && (nint(e.Correction) & 1) != 0;
        if (pending_.continuations == 0) Finish();
    }

    void Finish() {
        // Keeps the announced number of characters, then ends the text at the first NUL byte.
        std::string text = pending_.text.substr(0, pending_.characters);
        if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
        if (pending_.kind == kTextKind) {
            SetText(pending_.annotation, text);
            AnnotationList.push_back(pending_.annotation);
        } else if (pending_.kind == kInfoKind) {
            DxfUnitsName = text.substr(0, kUnitsNameLimit);
        }
        // Resetting sets kind to 0, which marks that no text is pending.
        pending_ = {};
    }

    // A dimension arrives as its value text (Flags 1), its second point
    // (Flags 2) and the dimension itself, which completes the annotation.
    void TakeDimension(const TTempElement& e) {
        const float x = static_cast<float>(e.X.ToLongDouble());
        // Y and inclination are negated for each dimension point.
        const float y = -static_cast<float>(e.Y.ToLongDouble());
        if (e.Flags == 1) {
            // The value record starts a fresh annotation, whose text is Bulge formatted as a
            // number.
            dimension_ = NewAnnotation(0);
            SetText(dimension_, Utf8ToCp1252(FormatRealDefault(e.Bulge.ToLongDouble())));
            dimension_.Points[8] = x;
            dimension_.Points[9] = y;
            dimension_.Points[10] = e.Correction;
            dimension_.Points[11] = -e.Inclination;
            return;
        }
        if (e.Flags == 2) {
            dimension_.Points[4] = x;
            dimension_.Points[5] = y;
            dimension_.Points[6] = e.Correction;
            dimension_.Points[7] = -e.Inclination;
            return;
        }
        const long type = nint(e.Bulge.ToLongDouble());
        // Only a positive Bulge completes the dimension, and its rounded value becomes the type.
        // Otherwise the points collected so far stay, and the next value record replaces them.
        if (!(e.Bulge.ToLongDouble() > 0)) return;
        dimension_.Type = static_cast<std::uint8_t>(type);
        dimension_.Fixed5 = 5;
        dimension_.Points[0] = x;
        dimension_.Points[1] = y;
        dimension_.Points[2] = e.Correction;
        dimension_.Points[3] = -e.Inclination;
        AnnotationList.push_back(dimension_);
        // Reset so that points of the next dimension do not mix with this one.
        dimension_ = NewAnnotation(0);
    }

    void TakeGeometry(const TTempElement& e) {
        // AppendCurrentElement appends from the shared CurrentElement, so the copy is adjusted
        // there before appending.
        CurrentElement = e;
        // Without workable layers from the info record, the workable flag is cleared on every
        // geometry record.
        if (!DxfWorkableLayer) CurrentElement.Kind &= static_cast<std::uint16_t>(~kfWorkable);
        // Colour marking applies only to start records.
        if (KindCode(CurrentElement.Kind) == ecStart) {
            const std::uint8_t colour = CurrentElement.ColorIndex();
            if ((Host.ColourMarkOptions() & (1u << 1)) && colour == Host.ColourMarkIndex()) {
                CurrentElement.Kind |= kColourMarkBit;
            }
            if ((Host.SecondColourOptions() & (1u << 9)) && colour == Host.SecondColourIndex()) {
                // Replaces bits 8–11 of the kind with 7: kind 0x0312 becomes 0x0712.
                CurrentElement.Kind = static_cast<std::uint16_t>((CurrentElement.Kind & ~0x0F00u) | 0x0700u);
            }
        }
        AppendCurrentElement(ImportedElementsHead, ImportedElementsTail);
    }

    PendingText pending_;
    TAnnotation dimension_ = NewAnnotation(0);
};

// Copies every record of an HPGL or metafile import unchanged.
void CopyUnchanged(const TTempElement* list) {
    for (const TTempElement* e = list; e; e = e->Next) {
        CurrentElement = *e;
        AppendCurrentElement(ImportedElementsHead, ImportedElementsTail);
    }
}

// Shares the load, find and call steps with ImportDxfDrawing, but passes the name as a
// length-prefixed byte string.
void ImportByShortName(const char* exportName) {
    ExchangeLibrary library;
    if (!library.Loaded()) return;
    auto import = library.Find<ShortNameImportFn>(exportName);
    if (!import) return;
    const std::vector<std::uint8_t> name = ShortFileName(ImportFileName);
    const TTempElement* list = CallImport(exportName, [&](TTempElement** l) { import(l, name.data()); });
    CopyUnchanged(list);
    // Dispose runs after the copy and before the library destructor unloads it.
    library.Dispose();
}

}  // namespace

std::string ExchangeLibraryPath() {
    // A path set through SetExchangeLibraryPath takes precedence over the default.
    if (!g_libraryPath.empty()) return g_libraryPath;
    // The address of a function in this module locates the module's own file.
    std::string self = platform::ModulePathOfAddress(reinterpret_cast<const void*>(&ImportDxfDrawing));
    const std::size_t slash = self.rfind('/');
    // A path without a slash means the current folder.
    const std::string folder = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    return folder + "/libKvdDxf.so";
}

void SetExchangeLibraryPath(const std::string& path) { g_libraryPath = path; }

void ImportDxfDrawing(std::uint8_t reportInvalidCodes) {
    // Per-import results are reset before the library loads, so a failed load leaves them empty.
    // ImportedElements is not reset and keeps collecting.
    AnnotationList.clear();
    TDxfImportInfo info{};
    info.MinX = 1.0L;
    // MinY depends on bit 4 of the host option byte.
    info.MinY = (Host.ImportOptionByte38() & (1u << 4)) ? 1.0L : 0.0L;
    info.NotEmpty = reportInvalidCodes;
    DxfUnitsName.clear();
    DxfUnits = 0;
    DxfWorkableLayer = false;

    ExchangeLibrary library;
    if (!library.Loaded()) return;
    auto import = library.Find<DxfImportFn>("DXFtoTEMP");
    if (!import) return;
    const std::u16string name = Utf16FileName(ImportFileName);
    const TTempElement* list = CallImport("DXFtoTEMP", [&](TTempElement** l) { import(l, &info, name.c_str()); });
    DxfRecordSorter sorter;
    // Sorting reads the library's list, which stays valid until Dispose below.
    for (const TTempElement* e = list; e; e = e->Next) sorter.Take(*e);
    // Completes a text whose continuations never arrived.
    sorter.End();
    library.Dispose();
}

void ImportWmfDrawing() { ImportByShortName("WMFtoTemp"); }
void ImportHpglDrawing() { ImportByShortName("HpglToTemp"); }

void DisposeImportedElements() {
    DisposeElementList(ImportedElementsHead);
    // The tail is reset as well, so the next append starts a new list.
    ImportedElementsTail = nullptr;
    AnnotationList.clear();
}

}  // namespace kvd::engine
