#include "exchange/dxf_text_records.h"

#include <cstring>

namespace kvd::dxf {

namespace {

void AppendFloatField(float f, std::string& out) {
    char b[4];
    std::memcpy(b, &f, 4);
    out.append(b, 4);
}

void AppendRealField(const Real48& r, std::string& out) {
    if (r.bytes[0] == 0) {
        out.append(reinterpret_cast<const char*>(r.bytes + 1), 4);
        return;
    }
    AppendFloatField(static_cast<float>(r.ToDouble()), out);
}

}  // namespace

void AppendTextRecordBytes(const TTempElement& record, std::string& out) {
    AppendRealField(record.X, out);
    AppendRealField(record.Y, out);
    AppendRealField(record.Bulge, out);
    AppendFloatField(record.Correction, out);
    AppendFloatField(record.Inclination, out);
    AppendFloatField(record.Aux, out);
    AppendRealField(record.Z, out);
}

}  // namespace kvd::dxf
