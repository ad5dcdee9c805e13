// The state one import shares between the exports: the list it builds (kept
// until DisposeDXFfromTEMP), the warnings it collects, and the info record
// it fills at the end.
#pragma once
#include <cstdint>
#include <string>

#include "kvd/element.h"
#include "kvd/kvddxf.h"

namespace kvd::dxf {

// The list of the last import; owned by the library until DisposeImportList.
extern TTempElement* ImportListHead;
extern TTempElement* ImportListTail;

// ImportList := empty (a list still held is left alone, as the calling
// contract says), the appender aimed at it, the extents cleared.
void BeginImportList();
// Takes what the appender appended back into ImportList.
void EndImportList();
// Frees every record of ImportList; harmless when it is empty.
void DisposeImportList();

// The warnings of one call: Windows-1252 lines, each followed by LF and CR.
std::string& ImportMessages();
void AddImportMessage(const std::string& cp1252Line);
// Shows ImportMessages in one message box when it holds more than one
// character (logged without a display).
void ShowImportMessages();

// The info record from DrawingExtents and ImportList: extents, scale 1.0,
// NotEmpty = 1 when the list is not empty. Left alone when nothing was
// measured, apart from NotEmpty.
void FillImportInfo(TDxfImportInfo& info);

// File names of the exports. A length-prefixed single-byte name is cut to
// its first 128 characters (with a log line, since a cut name opens another
// file) and converted from Windows-1252; a UTF-16 name is converted as is.
std::string FileNameFromShortString(const std::uint8_t* name);
std::string FileNameFromUtf16(const char16_t* name);

}  // namespace kvd::dxf
