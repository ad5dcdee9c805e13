/*
 * Exports a drawing as DXF in two passes. SummariseDrawing first reads the lists for the flavour,
 * layers, texts, extents and counts that the header and tables need. Then the prologue, the
 * entities and the epilogue are written into a memory buffer. WriteDxfFile touches the disk only
 * once that whole buffer is built, and writes it through an AtomicFileWriter.
 */
#include "exchange/dxf_writer.h"

#include <optional>

#include "base/streams.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_writer_entities.h"
#include "exchange/dxf_writer_prepare.h"
#include "exchange/dxf_writer_skeleton.h"
#include "exchange/import_list.h"
#include "kvd/error.h"

namespace kvd::dxf {

namespace {

// An upper estimate of the file's size: the buffer reserves it, and pages
// the file does not reach are never touched.
std::size_t EstimatedSize(const DxfDrawingSummary& s) {
    // Example: 1000 geometric elements, 10 written contours, no texts and one colour layer give
    // 65536 + 160000 + 2000 + 120 = 227656 bytes.
    return 64 * 1024 + s.geometricElements * 160 + s.writtenContours * 200 + s.texts.size() * 600 +
           s.colourLayers.size() * 120;
}

}  // namespace

void BuildDxf(DxfOutBuffer& out, const TTempElement* listA, const TTempElement* drawing,
              const TTempElement* listC, std::uint16_t flags) {
    const bool workPlane = (flags & 1u) != 0;
    const DxfFlavour flavour = ChooseDxfFlavour(flags, DxfOptions.OptionBits);
    std::optional<WorkPlaneFilter> filter;
    // Without the work-plane flag or list A, f stays null and every contour of the drawing is
    // written.
    if (workPlane && listA) filter.emplace(listA);
    const WorkPlaneFilter* f = filter ? &*filter : nullptr;
    const bool classLayers = DxfOptions.Bit(obExportLayerClasses);

    // Must run before any output, because the header's extents, the layer table and the handle
    // seed all come from this summary.
    const DxfDrawingSummary s = SummariseDrawing(drawing, workPlane ? listC : nullptr, f, flavour, classLayers);
    if (s.orphanSegments > 0)
        AddImportMessage("DXF: " + std::to_string(s.orphanSegments) +
                         " segments before the first contour start were not written");
    if (s.incompleteText) AddImportMessage("DXF: the last text ends before its characters and was not written");

    out.Reserve(EstimatedSize(s));
    WriteDxfPrologue(out, s);
    DxfEntityWriter entities(out, DxfEntityOptions{flavour, DxfOptions.Bit(obExportZeroZ), classLayers});
    entities.WriteContours(drawing, f);
    if (workPlane) entities.WriteContours(listC, nullptr);
    entities.WriteTexts(s);
    WriteDxfEpilogue(out, s);
}

void WriteDxfFile(const std::string& path, TTempElement* listA, TTempElement* drawing, TTempElement* listC,
                  std::uint16_t flags) {
    DxfOutBuffer out;
    // BuildDxf runs before the file is opened, so an exception while building opens no file.
    BuildDxf(out, listA, drawing, listC, flags);
    AtomicFileWriter file(path);  // throws naming the file when it cannot be made
    try {
        WriteAll(file.stream(), out.data(), static_cast<std::int64_t>(out.size()));
    } catch (const Error& e) {
        throw Error("cannot write \"" + path + "\": " + e.what());
    }
    // Reached only when WriteAll did not throw.
    file.Commit();
}

}  // namespace kvd::dxf
