// Helpers of the DXF import tests: DXF text from pairs, an import of text in
// memory with chosen options, and the records it produced.
#pragma once
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/appender.h"
#include "base/element_list.h"
#include "exchange/dxf_import.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_palette.h"
#include "exchange/dxf_text_records.h"
#include "exchange/import_list.h"
#include "kvd/element.h"

namespace dxftest {

// "code\nvalue\n" for each pair.
inline std::string Pairs(std::initializer_list<std::pair<int, const char*>> pairs) {
    std::string s;
    for (const auto& [c, v] : pairs) {
        s += std::to_string(c);
        s += '\n';
        s += v;
        s += '\n';
    }
    return s;
}

// A file of an ENTITIES section holding `entities`.
inline std::string EntitiesFile(const std::string& entities, const std::string& before = {}) {
    return before + Pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

struct Imported {
    std::vector<kvd::TTempElement> records;  // the information text records left out
    kvd::TDxfImportInfo info{};
    kvd::dxf::DxfImportSummary summary;
    std::string messages;
    std::vector<kvd::TTempElement> all;
};

inline void ResetOptions() { kvd::dxf::DxfOptions = kvd::dxf::TDxfOptions{}; }

// Imports `data` with the options as they are in DxfOptions.
inline Imported Import(const std::string& data, bool reportCodes = false) {
    Imported r;
    r.info.NotEmpty = reportCodes ? 1 : 0;
    kvd::dxf::ImportMessages().clear();
    kvd::dxf::ImportDxfData(data, r.info, &r.summary);
    const kvd::TTempElement* e = kvd::dxf::ImportListHead;
    for (; e; e = e->Next) r.all.push_back(*e);
    // The information text: its header and continuation records come first.
    std::size_t skip = 0;
    if (!r.all.empty() && r.all[0].Kind == kvd::rkText) {
        skip = 1;
        while (skip < r.all.size() && r.all[skip].Kind == kvd::rkText) ++skip;
    }
    r.records.assign(r.all.begin() + static_cast<long>(skip), r.all.end());
    r.messages = kvd::dxf::ImportMessages();
    kvd::dxf::DisposeImportList();
    return r;
}

// The text of the text record at `index` of `records` (copied into a list
// of their own, since the imported list is gone).
inline std::string TextAt(const std::vector<kvd::TTempElement>& records, std::size_t index) {
    kvd::TTempElement* head = nullptr;
    kvd::TTempElement* tail = nullptr;
    for (std::size_t i = index; i < records.size(); ++i) kvd::AppendElement(head, tail, records[i]);
    std::string text = kvd::dxf::ReadTextRecords(head);
    kvd::DisposeElementList(head);
    return text;
}

inline double X(const kvd::TTempElement& e) { return e.X.ToDouble(); }
inline double Y(const kvd::TTempElement& e) { return e.Y.ToDouble(); }
inline unsigned Code(const kvd::TTempElement& e) { return kvd::KindCode(e.Kind); }

// Centre of the arc that ends at `e` and starts at `from`, in record axes.
inline void ArcCentre(const kvd::TTempElement& from, const kvd::TTempElement& e, double& cx, double& cy,
                      double& r) {
    const double b = e.Bulge.ToDouble();
    const double x0 = X(from), y0 = Y(from), x1 = X(e), y1 = Y(e);
    const double dx = x1 - x0, dy = y1 - y0, c = std::hypot(dx, dy);
    const double s = std::fabs(b * c / 2);
    r = std::fabs(c / 4 * (b + 1 / b));
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2, ux = dx / c, uy = dy / c;
    if (Code(e) == kvd::ecArcNeg) {
        cx = mx + (r - s) * -uy;
        cy = my + (r - s) * ux;
    } else {
        cx = mx + (r - s) * uy;
        cy = my + (r - s) * -ux;
    }
}

}  // namespace dxftest
