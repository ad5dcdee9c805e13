// "KvdDxf.DEF" as LoadDxfOptions reads it from the host folder (a folder of
// the target's own), then written and read back: what was read must come
// back unchanged, and no length byte may claim more than its field.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exchange/dxf_options.h"
#include "import_fuzz_support.h"

namespace {

// The file is written again for every input: on tmpfs where there is one.
// The folder goes when the run ends.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                              "/kvd_fuzz_dxf_options_XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        ::setenv("KVD_HOST_DIR", made, 1);
        path = made;
    }
    ~ScratchFolder() {
        std::remove((path + "/KvdDxf.DEF").c_str());
        ::rmdir(path.c_str());
    }
};

const std::string& HostFolder() {
    static const ScratchFolder folder;
    return folder.path;
}

bool Same(const kvd::dxf::TDxfOptions& a, const kvd::dxf::TDxfOptions& b) {
    return a.OptionBits == b.OptionBits && a.UnworkableLayers.view() == b.UnworkableLayers.view() &&
           a.SlabContourLayers.view() == b.SlabContourLayers.view() &&
           a.CorrectionLayer.view() == b.CorrectionLayer.view() &&
           a.InclinationLayer.view() == b.InclinationLayer.view() &&
           a.ForcedDepthLayer.view() == b.ForcedDepthLayer.view() && a.Language.view() == b.Language.view();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvd::dxf::fuzz::QuietLog();
    const std::string path = HostFolder() + "/KvdDxf.DEF";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    kvd::dxf::LoadDxfOptions();
    const kvd::dxf::TDxfOptions read = kvd::dxf::DxfOptions;
    if (read.CorrectionLayer.length > 32 || read.InclinationLayer.length > 32 || read.ForcedDepthLayer.length > 32 ||
        read.Language.length > 128)
        std::abort();
    const std::vector<std::uint8_t> written = kvd::dxf::WriteDxfOptions(read);
    kvd::dxf::TDxfOptions back;
    kvd::dxf::ReadDxfOptions(written.data(), written.size(), back);
    if (!Same(read, back)) std::abort();
    return 0;
}
