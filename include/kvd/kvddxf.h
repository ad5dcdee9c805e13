// Exports of libKvdDxf.so, the exchange library: DXF, HPGL and WMF files read
// into element lists, element lists written as DXF, the options dialog and
// the DXF colour palette. C linkage, the platform's C calling convention.
//
// Calling order of an import: set the list pointer to nullptr (for DXFtoTEMP
// also zero the info record and put 1.0 at offset 0), call the import, walk
// the returned list read-only along Next, then call DisposeDXFfromTEMP before
// the next import. The list belongs to the library until then.
//
// Errors: no export returns a status. A file that cannot be opened or read,
// or a number in a file that cannot be read, leaves the export as kvd::Error
// (the only exception type that leaves it); the caller treats the import as
// empty and still calls DisposeDXFfromTEMP. Warnings of one call are shown
// once, in one message box (written to the log when there is no display).
//
// Threads: one caller at a time, on the thread that runs the Qt application.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kvd/element.h"
#include "kvd/export.h"
#include "kvd/real48.h"

namespace kvd {

// The info record of DXFtoTEMP. In: only ReportInvalidCodes (byte 30) is
// read. Out: the extents of the imported geometry and NotEmpty.
#pragma pack(push, 1)
struct TDxfImportInfo {
    Real48 MinX;
    Real48 MinY;
    Real48 Width;
    Real48 Height;
    Real48 Scale;
    std::uint8_t NotEmpty;  // in: non-zero asks for a report of unknown group codes
    std::uint8_t Unused;
};
#pragma pack(pop)
static_assert(sizeof(TDxfImportInfo) == 32);
static_assert(offsetof(TDxfImportInfo, MinX) == 0);
static_assert(offsetof(TDxfImportInfo, MinY) == 6);
static_assert(offsetof(TDxfImportInfo, Width) == 12);
static_assert(offsetof(TDxfImportInfo, Height) == 18);
static_assert(offsetof(TDxfImportInfo, Scale) == 24);
static_assert(offsetof(TDxfImportInfo, NotEmpty) == 30);
static_assert(offsetof(TDxfImportInfo, Unused) == 31);

// DXFout's flag word.
inline constexpr std::uint16_t kDxfOutWorkPlane = 1u << 0;   // in
inline constexpr std::uint16_t kDxfOutDialog = 1u << 3;      // in
inline constexpr std::uint16_t kDxfOutWorkPlaneOption = 1u << 4;  // out, dialog mode

}  // namespace kvd

// Reads the DXF file `fileName` (zero-terminated UTF-16). *list receives the
// head of the import list (or nullptr), *info the extents. With Shift held
// down the options dialog runs instead and both stay untouched.
KVD_EXPORT void DXFtoTEMP(kvd::TTempElement** list, kvd::TDxfImportInfo* info, const char16_t* fileName);

// Reads an HPGL plot file. `fileName` is a length-prefixed Windows-1252
// string (first byte = length); at most its first 128 characters are used.
KVD_EXPORT void HpglToTemp(kvd::TTempElement** list, const std::uint8_t* fileName);

// Reads a Windows metafile (with or without the placeable header). File name
// as for HpglToTemp.
KVD_EXPORT void WMFtoTemp(kvd::TTempElement** list, const std::uint8_t* fileName);

// Frees the list of the last import. Harmless when it is empty.
KVD_EXPORT void DisposeDXFfromTEMP();

// Writes the drawing *drawing as the DXF file `nameOrLanguage` (length-
// prefixed, at most 128 characters used), with list C after it when flag bit
// 0 asks for the work plane. With flag bit 3 `nameOrLanguage` is a language
// name: the options dialog runs and bit 4 of *flags reports the work-plane
// option; nothing is written. The caller's lists are only read.
KVD_EXPORT void DXFout(kvd::TTempElement** listA, kvd::TTempElement** drawing, kvd::TTempElement** listC,
                       const std::uint8_t* nameOrLanguage, std::uint16_t* flags);

// Fills entries 1..255 of a 256-entry table with the DXF palette as
// 0x00BBGGRR values; entry 0 is not written.
KVD_EXPORT void LoadDxfColoursTable(std::uint32_t* table);
