// The exchange options: one 744-byte record kept in "KvdDxf.DEF" next to the
// host executable, reloaded at the start of every import, export and dialog.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/short_string.h"

namespace kvd::dxf {

// Bits of TDxfOptions::OptionBits, in the order of the dialog's check boxes.
enum DxfOptionBit : unsigned {
    obImportZeroZ = 0,
    obExportLwPolyline = 1,
    obExportZeroZ = 2,
    obElevationAsInclination = 3,
    obExportNaturalPolylines = 4,
    obInchToMm = 5,
    obUnworkableLayers = 6,
    obCorrectionLayer = 7,
    obInclinationLayer = 8,
    obExportLayerClasses = 9,
    obForcedDepthLayer = 10,
    obSlabContourLayers = 11,
    obInclinationFromPiece = 12,
    obExportWorkPlane = 13,
};

#pragma pack(push, 1)
struct TDxfOptions {
    std::uint32_t OptionBits;
    ShortString<255> UnworkableLayers;
    ShortString<255> SlabContourLayers;
    ShortString<32> CorrectionLayer;
    ShortString<32> InclinationLayer;
    ShortString<32> ForcedDepthLayer;
    ShortString<128> Language;

    bool Bit(unsigned b) const { return (OptionBits >> b) & 1u; }
};
#pragma pack(pop)
static_assert(sizeof(TDxfOptions) == 744);
static_assert(offsetof(TDxfOptions, UnworkableLayers) == 4);
static_assert(offsetof(TDxfOptions, SlabContourLayers) == 260);
static_assert(offsetof(TDxfOptions, CorrectionLayer) == 516);
static_assert(offsetof(TDxfOptions, InclinationLayer) == 549);
static_assert(offsetof(TDxfOptions, ForcedDepthLayer) == 582);
static_assert(offsetof(TDxfOptions, Language) == 615);

// The layer options that the import uses: each needs its bit and a name.
inline bool CorrectionLayerInForce(const TDxfOptions& o) {
    return o.Bit(obCorrectionLayer) && !o.CorrectionLayer.empty();
}
inline bool InclinationLayerInForce(const TDxfOptions& o) {
    return o.Bit(obInclinationLayer) && !o.InclinationLayer.empty();
}
inline bool ForcedDepthLayerInForce(const TDxfOptions& o) {
    return o.Bit(obForcedDepthLayer) && !o.ForcedDepthLayer.empty();
}

// The options of the current call.
extern TDxfOptions DxfOptions;

// "KvdDxf.DEF" in the host folder.
std::string DxfOptionsPath();
// Zeroes DxfOptions, then reads the options file when there is one (tagged
// form, or the older 744-byte image); sets the appender's inch flag from bit 5.
void LoadDxfOptions();
// Writes DxfOptions in the tagged form beside the old file and renames it
// over the old one. Throws kvd::Error naming the file when it cannot.
void SaveDxfOptions();

// The file's bytes. The tagged form: more than 4 bytes, a first record with
// id 0, a length other than 0 and a first 16-bit value above 65519.
bool IsTaggedOptionsImage(const std::uint8_t* data, std::size_t size);
// Zeroes `o` and reads the options from a file's bytes: the tagged form
// (unknown records logged and skipped, a record running past the end not
// read, a record longer than its field cut to the field), or else the older
// 744-byte image (a shorter file fills the first bytes). Every string's
// length byte is bounded by its field.
void ReadDxfOptions(const std::uint8_t* data, std::size_t size, TDxfOptions& o);
// The tagged form of `o`, its length record holding the file's length.
std::vector<std::uint8_t> WriteDxfOptions(const TDxfOptions& o);

}  // namespace kvd::dxf
