// The import exports, the palette export and DXFout's dialog mode, called
// through libKvdDxf.so as the host calls them.
#include <dlfcn.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "exchange/dxf_options.h"
#include "exchange_support.h"
#include "kvd/kvddxf.h"
#include "ui/application.h"
#include "ui/automation.h"

namespace kvd::dxf::test {
namespace {

class Exports : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        ui::Application::Instance();  // the library's dialogs share this process's Qt application
        ui::ClearScript();
        const char* bin = std::getenv("KVD_BIN_DIR");
        ASSERT_NE(bin, nullptr) << "KVD_BIN_DIR names the folder of libKvdDxf.so";
        lib_ = ::dlopen((std::string(bin) + "/libKvdDxf.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << ::dlerror();
    }
    void TearDown() override {
        if (lib_) {
            Get<void (*)()>("DisposeDXFfromTEMP")();
            ::dlclose(lib_);
        }
        ui::ClearScript();
        ExchangeTest::TearDown();
    }
    template <typename F>
    F Get(const char* name) {
        return reinterpret_cast<F>(::dlsym(lib_, name));
    }
    static std::vector<std::uint8_t> ShortName(const std::string& s) {
        EXPECT_LE(s.size(), 255u);
        std::vector<std::uint8_t> v(256, 0);
        v[0] = static_cast<std::uint8_t>(s.size());
        std::memcpy(v.data() + 1, s.data(), s.size());
        return v;
    }
    // Calls an import export as the host does: list pointer set first.
    TTempElement* Import(const char* exportName, const std::string& path) {
        auto import = Get<void (*)(TTempElement**, const std::uint8_t*)>(exportName);
        TTempElement* list = reinterpret_cast<TTempElement*>(0x1);  // the export must clear it
        const auto name = ShortName(path);
        import(&list, name.data());
        return list;
    }
    void* lib_ = nullptr;
};

TEST_F(Exports, NineByteFilesGiveANullList) {
    WriteFile("nine.plt", "PU0,0;PD1");
    WriteFile("nine.wmf", "\xD7\xCD\xC6\x9A\x00\x00\x00\x00\x00");
    EXPECT_EQ(Import("HpglToTemp", Path("nine.plt")), nullptr);
    EXPECT_EQ(Import("WMFtoTemp", Path("nine.wmf")), nullptr);
}

TEST_F(Exports, ImportsHandTheListOver) {
    WriteFile("box.plt", "IN;PU0,0;PD100,0,100,50;");
    TTempElement* list = Import("HpglToTemp", Path("box.plt"));
    int n = 0;
    for (TTempElement* e = list; e; e = e->Next) ++n;
    EXPECT_EQ(n, 3);
    Get<void (*)()>("DisposeDXFfromTEMP")();
    Get<void (*)()>("DisposeDXFfromTEMP")();  // twice is harmless
}

TEST_F(Exports, AFileThatCannotBeOpenedThrows) {
    EXPECT_THROW(Import("HpglToTemp", Path("missing.plt")), std::exception);
    EXPECT_THROW(Import("WMFtoTemp", Path("missing.wmf")), std::exception);
}

TEST_F(Exports, PaletteLeavesEntryZeroAlone) {
    std::array<std::uint32_t, 256> table;
    table.fill(0x12345678);
    Get<void (*)(std::uint32_t*)>("LoadDxfColoursTable")(table.data());
    EXPECT_EQ(table[0], 0x12345678u);
    EXPECT_EQ(table[1], 0x000000FFu);  // red as 0x00BBGGRR
    EXPECT_EQ(table[250], 0x00343333u);
}

TEST_F(Exports, DxfOutDialogModeReportsTheWorkPlaneOption) {
    auto dxfOut = Get<void (*)(TTempElement**, TTempElement**, TTempElement**, const std::uint8_t*, std::uint16_t*)>(
        "DXFout");
    TTempElement* none = nullptr;
    const auto language = ShortName("ITALIANO");
    // OK with "Esporta il piano di lavoro" ticked: bit 4 comes back set, no DXF is written.
    ui::SetScript({"check CheckBox14 on", "click BitBtn1"}, "ok");
    std::uint16_t flags = kDxfOutDialog;
    dxfOut(&none, &none, &none, language.data(), &flags);
    EXPECT_EQ(flags, kDxfOutDialog | kDxfOutWorkPlaneOption);
    // Cancel after unticking: the saved option still counts.
    ui::SetScript({"check CheckBox14 off", "click BitBtn2"}, "cancel");
    flags = kDxfOutDialog;
    dxfOut(&none, &none, &none, language.data(), &flags);
    EXPECT_EQ(flags, kDxfOutDialog | kDxfOutWorkPlaneOption);
    // Only the options file is in the host folder (and the log).
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "KvdDxf.DEF" || name == "LOGDX.TXT") << name;
    }
}

TEST_F(Exports, ALongFileNameIsCutAndLogged) {
    // 200 characters: the length byte holds it, the export reads 128.
    const std::string folder = Path("");
    ASSERT_LT(folder.size(), 120u);
    const std::string longName = folder + std::string(196 - folder.size(), 'x') + ".plt";
    const auto name = ShortName(longName);
    TTempElement* list = nullptr;
    auto import = Get<void (*)(TTempElement**, const std::uint8_t*)>("HpglToTemp");
    try {
        import(&list, name.data());
        FAIL() << "the cut name names no file";
    } catch (const std::exception& e) {
        // The message names the file that was tried: the first 128 characters.
        EXPECT_NE(std::string(e.what()).find(longName.substr(0, 128) + "\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(list, nullptr);
}

}  // namespace
}  // namespace kvd::dxf::test
