// Importing foreign drawings through the exchange library, which this
// library does not link: each import loads libKvdDxf.so from the folder of
// this library (RTLD_LOCAL), calls one import export, copies the records it
// returns, lets the library free its list and unloads it again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kvd/element.h"

namespace kvd::engine {

#pragma pack(push, 1)
// A text or dimension taken from a DXF drawing.
struct TAnnotation {
    std::uint8_t Type;        // 7 text; a dimension's own type otherwise
    std::uint8_t Fixed5;      // always 5
    std::uint8_t Text[256];   // length byte + up to 255 Windows-1252 characters
    std::uint8_t Pad258[2];
    float Points[12];         // P1 ... P6 as (x, y) pairs
    std::uint8_t Justification;
    std::uint8_t Pad309[3];
    float Rotation;           // degrees
    std::uint8_t Reserved316[128];
    float TextHeight;
    std::uint8_t Reserved448[8];

    std::string TextString() const { return std::string(reinterpret_cast<const char*>(Text + 1), Text[0]); }
};
#pragma pack(pop)
static_assert(sizeof(TAnnotation) == 456);
static_assert(offsetof(TAnnotation, Text) == 2);
static_assert(offsetof(TAnnotation, Points) == 260);
static_assert(offsetof(TAnnotation, Justification) == 308);
static_assert(offsetof(TAnnotation, Rotation) == 312);
static_assert(offsetof(TAnnotation, TextHeight) == 444);

// The file the next import reads (UTF-8).
extern std::string ImportFileName;
// The imported geometry, appended to by every import; emptied by its user.
extern TTempElement* ImportedElementsHead;
extern TTempElement* ImportedElementsTail;
// Texts and dimensions of the last DXF import.
extern std::vector<TAnnotation> AnnotationList;
// From the info record of the last DXF import.
extern std::string DxfUnitsName;  // up to 20 characters
extern int DxfRelease;
extern int DxfUnits;
extern bool DxfWorkableLayer;

void ImportDxfDrawing(std::uint8_t reportInvalidCodes);
void ImportWmfDrawing();
void ImportHpglDrawing();

// The exchange library file: libKvdDxf.so in the folder of the module that
// holds this code, unless a path was set (tests, packaging).
std::string ExchangeLibraryPath();
void SetExchangeLibraryPath(const std::string& path);  // empty: the default

// Empties ImportedElements (frees its records) and AnnotationList.
void DisposeImportedElements();

}  // namespace kvd::engine
