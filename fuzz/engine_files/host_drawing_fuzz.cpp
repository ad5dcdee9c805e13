// The drawing-file reader on any bytes. What it accepts must be a well
// linked list of the stated count that writes and reads back the same;
// whatever it does, it leaves no element behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/low_heap.h"
#include "engine/files/host_drawing_file.h"
#include "kvd/error.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t live = kvd::lowheap::LiveBlocks();
    {
        kvd::files::HostDrawingHeader header;
        kvd::files::HostDrawing d;
        try {
            header = kvd::files::DecodeHostDrawingHeader(data, size, "fuzz.ZW7");
            d = kvd::files::DecodeHostDrawing(data, size, "fuzz.ZW7");
        } catch (const kvd::Error&) {
            Check(kvd::lowheap::LiveBlocks() == live);
            return 0;
        }
        Check(d.Header.ElementCount == header.ElementCount);
        Check(d.Elements.Count() == header.ElementCount);
        // Each record costs at least its stored bytes in the file.
        Check(std::size_t{header.ElementCount} * kvd::files::kHostDrawingRecordSize <= size);
        const kvd::TTempElement* prev = nullptr;
        std::size_t n = 0;
        for (const kvd::TTempElement* e = d.Elements.Head(); e; e = e->Next, ++n) {
            Check(static_cast<const kvd::TTempElement*>(e->Prev) == prev);
            Check(e->Link == 0);
            prev = e;
        }
        Check(n == header.ElementCount && d.Elements.Tail() == prev);

        // Outside the try: what was read must write and read back.
        const auto again = kvd::files::EncodeHostDrawing(d.Elements.Head());
        const kvd::files::HostDrawing e = kvd::files::DecodeHostDrawing(again.data(), again.size(), "again.ZW7");
        Check(e.Elements.Count() == n);
        const kvd::TTempElement* a = d.Elements.Head();
        for (const kvd::TTempElement* b = e.Elements.Head(); b; b = b->Next, a = a->Next) {
            Check(std::memcmp(a, b, kvd::files::kHostDrawingRecordSize) == 0);
        }
    }
    Check(kvd::lowheap::LiveBlocks() == live);
    return 0;
}
