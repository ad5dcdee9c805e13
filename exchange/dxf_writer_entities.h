// The ENTITIES of an exported DXF file: the contours of the drawing (and of
// the work plane) in the flavour's entity types, then the texts.
#pragma once
#include <cstdint>

#include "exchange/dxf_out_buffer.h"
#include "exchange/dxf_writer_prepare.h"
#include "kvd/element.h"

namespace kvd::dxf {

struct DxfEntityOptions {
    DxfFlavour flavour = DxfFlavour::Plain;
    bool zeroZ = false;        // option bit 2: every Z written as 0
    bool classLayers = false;  // option bit 9: suction cups and stoppers on layers of their own
};

class DxfEntityWriter {
public:
    DxfEntityWriter(DxfOutBuffer& out, const DxfEntityOptions& options);
    ~DxfEntityWriter();
    DxfEntityWriter(const DxfEntityWriter&) = delete;
    DxfEntityWriter& operator=(const DxfEntityWriter&) = delete;

    // Every contour of the list, except those the filter leaves out.
    void WriteContours(const TTempElement* head, const WorkPlaneFilter* filter);
    void WriteTexts(const DxfDrawingSummary& s);

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace kvd::dxf
