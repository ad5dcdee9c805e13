// A stand-in for the exchange library with the same import exports, for the
// binding's tests: it hands back the records a test scripted, can throw from
// the DXF import, and counts its dispose calls. Built twice: once complete,
// once (KVD_FAKE_PARTIAL) without the DXF and metafile imports.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "base/element_list.h"
#include "kvd/export.h"
#include "kvd/kvddxf.h"

namespace {
std::vector<kvd::TTempElement> g_script;
bool g_throw = false;
int g_disposeCount = 0;
kvd::TTempElement* g_head = nullptr;
kvd::TTempElement* g_tail = nullptr;
std::u16string g_lastWideName;
std::string g_lastShortName;

void Build(kvd::TTempElement** list) {
    for (const kvd::TTempElement& e : g_script) kvd::AppendElement(g_head, g_tail, e);
    *list = g_head;
}
}  // namespace

KVD_EXPORT void FakeKvdDxfScript(const kvd::TTempElement* records, int count, bool throwFromDxf) {
    g_script.assign(records, records + count);
    g_throw = throwFromDxf;
    g_disposeCount = 0;
}
KVD_EXPORT int FakeKvdDxfDisposeCount() { return g_disposeCount; }
KVD_EXPORT bool FakeKvdDxfListHeld() { return g_head != nullptr; }
KVD_EXPORT const char16_t* FakeKvdDxfLastWideName() { return g_lastWideName.c_str(); }
KVD_EXPORT const char* FakeKvdDxfLastShortName() { return g_lastShortName.c_str(); }

#ifndef KVD_FAKE_PARTIAL
KVD_EXPORT void DXFtoTEMP(kvd::TTempElement** list, kvd::TDxfImportInfo* info, const char16_t* fileName) {
    g_lastWideName = fileName;
    Build(list);
    info->NotEmpty = g_head ? 1 : 0;
    // The list stays with the library, as after a real reader's failure.
    if (g_throw) throw std::runtime_error("fake reader failure");
}

KVD_EXPORT void WMFtoTemp(kvd::TTempElement** list, const std::uint8_t* fileName) {
    g_lastShortName.assign(reinterpret_cast<const char*>(fileName + 1), fileName[0]);
    Build(list);
}
#endif

KVD_EXPORT void HpglToTemp(kvd::TTempElement** list, const std::uint8_t* fileName) {
    g_lastShortName.assign(reinterpret_cast<const char*>(fileName + 1), fileName[0]);
    Build(list);
}

KVD_EXPORT void DisposeDXFfromTEMP() {
    ++g_disposeCount;
    kvd::DisposeElementList(g_head);
    g_tail = nullptr;
}
