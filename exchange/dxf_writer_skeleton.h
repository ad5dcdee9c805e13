// The fixed parts of an exported DXF file around its entities: the header
// variables, the lightweight flavour's classes, the tables, the blocks and
// the lightweight flavour's objects.
#pragma once
#include <cstdint>
#include <string>

#include "exchange/dxf_out_buffer.h"
#include "exchange/dxf_writer_prepare.h"

namespace kvd::dxf {

// Entity handles are decimal numbers from this one on. Every reader takes a
// handle as hexadecimal; decimal digits stay distinct from one another and
// from the fixed handles of the tables, which all hold a letter or lie below.
inline constexpr std::uint64_t kFirstEntityHandle = 29;

inline const char* kBaseLayerName = "TZOLAYER";

// Layer names: the base name and the colour, the base name alone for colour
// 0, and the class layers of option bit 9.
std::string ColourLayerName(std::uint8_t colour);
inline const char* kCupsLayerName = "TZOLAYER_CUPS";
inline const char* kStopperLayerName = "TZOLAYER_STOPPER";

// "$HANDSEED": one above the largest handle the file uses, read as
// hexadecimal like every handle.
std::string HandleSeed(const DxfDrawingSummary& s);

// HEADER, CLASSES (lightweight), TABLES and BLOCKS, then the opening of ENTITIES.
void WriteDxfPrologue(DxfOutBuffer& out, const DxfDrawingSummary& s);
// The end of ENTITIES, OBJECTS (lightweight) and EOF.
void WriteDxfEpilogue(DxfOutBuffer& out, const DxfDrawingSummary& s);

}  // namespace kvd::dxf
