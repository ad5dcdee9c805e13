// libKvdDxf.so as the host loads it: dlopen from KVD_BIN_DIR, the six
// exports found by name, the list handed over and given back.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kvd/kvddxf.h"

namespace {

class KvdDxfLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("KVD_BIN_DIR");
        ASSERT_NE(bin, nullptr) << "KVD_BIN_DIR names the folder of libKvdDxf.so";
        lib_ = ::dlopen((std::string(bin) + "/libKvdDxf.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << ::dlerror();
    }
    void TearDown() override {
        if (lib_) ::dlclose(lib_);
    }
    template <typename F>
    F Get(const char* name) {
        return reinterpret_cast<F>(::dlsym(lib_, name));
    }
    void* lib_ = nullptr;
};

TEST_F(KvdDxfLibrary, ExportsTheSixEntries) {
    for (const char* name :
         {"DXFtoTEMP", "HpglToTemp", "WMFtoTemp", "DisposeDXFfromTEMP", "DXFout", "LoadDxfColoursTable"}) {
        EXPECT_NE(::dlsym(lib_, name), nullptr) << name;
    }
    // Nothing of the base leaks out as an export.
    EXPECT_EQ(::dlsym(lib_, "_ZN3kvd10AddElementEteeeeeee"), nullptr);
}

TEST_F(KvdDxfLibrary, DisposeOnAnEmptyListDoesNothing) {
    auto dispose = Get<void (*)()>("DisposeDXFfromTEMP");
    ASSERT_NE(dispose, nullptr);
    dispose();
    dispose();
}

}  // namespace
