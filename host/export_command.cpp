/*
 * Turns a drawing into a DXF file through the library. ReadAnyDrawing imports DXF, HPGL or WMF
 * with the library's importers and reads any other file with the host's own reader. ExportDxf runs
 * DXFout in a private temporary folder whose options file carries the chosen flavour bits, then
 * moves the result over the target. The user's options file is only read; the flavour changes the
 * copy.
 */
#include "host/export_command.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/dxf_option_bits.h"
#include "host/element_json.h"
#include "host/errors.h"
#include "host/host_files.h"
#include "host/library_loader.h"
#include "host/low_memory.h"
#include "host/piece_commands.h"
#include "host/qt_app.h"
#include "host/template_command.h"
#include "kvd/kvddxf.h"

namespace kvdhost {

namespace fs = std::filesystem;
using kvd::TTempElement;

namespace {

using DXFoutFn = void (*)(TTempElement**, TTempElement**, TTempElement**, const std::uint8_t*, std::uint16_t*);
using DXFtoTEMPFn = void (*)(TTempElement**, kvd::TDxfImportInfo*, const char16_t*);
using ShortNameImportFn = void (*)(TTempElement**, const std::uint8_t*);
using DisposeFn = void (*)();

// The two option bits that choose the flavour (lightweight, natural).
constexpr std::uint32_t kLightweightBit = 1u << 1;
constexpr std::uint32_t kNaturalBit = 1u << 4;

// Only s is lowered, so suffixes must be written in lower case; "PART.DXF" matches ".dxf".
bool EndsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw HostError("cannot read " + p.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw HostError("cannot write " + p.string());
}

template <typename T>
void Put(std::vector<std::uint8_t>& b, T v) {
    // Appends v's bytes in host byte order, which is how OptionBitsOffset reads them back with
    // memcpy.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

// A tagged options file holding only the option bits.
std::vector<std::uint8_t> MinimalOptionsFile(std::uint32_t bits) {
    std::vector<std::uint8_t> b;
    // Record tag 0, length 2, data 0xFFF1: the three words OptionBitsOffset takes as the tagged
    // form.
    Put<std::uint16_t>(b, 0), Put<std::uint16_t>(b, 2), Put<std::uint16_t>(b, 0xFFF1);
    Put<std::uint16_t>(b, 0x7FFF), Put<std::uint16_t>(b, 8);
    const std::size_t lengthAt = b.size();
    Put<std::uint64_t>(b, 0);
    // Record 1 with the 4-byte option word, whose data sits at offset 22.
    Put<std::uint16_t>(b, 1), Put<std::uint16_t>(b, 4), Put<std::uint32_t>(b, bits);
    Put<std::uint16_t>(b, 0x7FFE), Put<std::uint16_t>(b, 2), Put<std::uint16_t>(b, 0xEEE1);
    // The total counts every record, including the one that holds it: 6 + 12 + 8 + 6 = 32 bytes.
    const std::uint64_t total = b.size();
    std::memcpy(b.data() + lengthAt, &total, 8);
    return b;
}

std::uint32_t WithFlavour(std::uint32_t bits, DxfFlavourChoice f) {
    // Both bits are cleared and at most one is set, so Plain leaves both off. For example, 0x32
    // with Natural becomes 0x30; other bits, such as the inch bit 5, are kept.
    bits &= ~(kLightweightBit | kNaturalBit);
    if (f == DxfFlavourChoice::Lightweight) bits |= kLightweightBit;
    if (f == DxfFlavourChoice::Natural) bits |= kNaturalBit;
    return bits;
}

// The options file of the private folder: the user's file with the flavour
// bits changed in place (tagged form: the data of record 1; the older
// 744-byte image: its first four bytes), or one holding only those bits.
std::vector<std::uint8_t> OptionsForRun(const fs::path& userFile, DxfFlavourChoice f) {
    std::vector<std::uint8_t> b;
    // A missing user file leaves b empty.
    if (fs::exists(userFile)) b = ReadBytes(userFile);
    // Returned unchanged or empty. An empty result is not written, so the library finds no options
    // file in the folder.
    if (f == DxfFlavourChoice::FromOptions) return b;
    if (const std::optional<std::size_t> at = OptionBitsOffset(b)) {
        std::uint32_t bits;
        std::memcpy(&bits, b.data() + *at, 4);
        bits = WithFlavour(bits, f);
        std::memcpy(b.data() + *at, &bits, 4);
        return b;
    }
    // No option word was found (missing file, under four bytes, or tagged without record 1), so a
    // minimal file holds just the flavour bits.
    return MinimalOptionsFile(WithFlavour(0, f));
}

// A folder removed with everything in it when the export is done.
class PrivateFolder {
public:
    PrivateFolder() {
        std::string tmpl = (fs::temp_directory_path() / "kvdhost-export-XXXXXX").string();
        // mkdtemp replaces the X's in place and creates the folder; on failure the message shows
        // the template.
        if (!::mkdtemp(tmpl.data())) throw HostError("cannot make a temporary folder in " + tmpl);
        path_ = tmpl;
    }
    ~PrivateFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Sets an environment variable for the length of a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Copies each element into memory from LowNew and relinks Next and Prev, so the copies form a
// doubly linked list in vector order; an empty vector gives a null head.
TTempElement* LinkLowList(const std::vector<TTempElement>& elements) {
    TTempElement* head = nullptr;
    TTempElement* tail = nullptr;
    for (const TTempElement& src : elements) {
        auto* e = LowNew<TTempElement>();
        *e = src;
        e->Next = nullptr;
        e->Prev = tail;
        if (tail) tail->Next = e;
        else head = e;
        tail = e;
    }
    return head;
}

// A length-prefixed single-byte name (the path is plain ASCII here).
std::vector<std::uint8_t> ShortName(const std::string& ascii) {
    // A length byte, then the bytes, with no terminator: "/tmp/a.plt" gives 10 and ten bytes. A
    // path longer than 128 is refused.
    if (ascii.size() > 128) throw HostError("path too long for the library: " + ascii);
    std::vector<std::uint8_t> s(ascii.size() + 1);
    s[0] = static_cast<std::uint8_t>(ascii.size());
    std::memcpy(s.data() + 1, ascii.data(), ascii.size());
    return s;
}

}  // namespace

DxfFlavourChoice ParseDxfFlavour(const std::string& name) {
    if (name == "lw") return DxfFlavourChoice::Lightweight;
    if (name == "natural") return DxfFlavourChoice::Natural;
    if (name == "plain") return DxfFlavourChoice::Plain;
    // FromOptions cannot be named here; it is only CmdExport's default.
    throw UsageError("--flavour takes lw, natural or plain, not " + name);
}

void ExportDxf(const std::vector<TTempElement>& elements, const std::string& outPath, DxfFlavourChoice flavour,
               const std::string& hostDir) {
    PrivateFolder folder;
    const std::vector<std::uint8_t> options = OptionsForRun(fs::path(hostDir) / "KvdDxf.DEF", flavour);
    if (!options.empty()) WriteBytes(folder.path() / "KvdDxf.DEF", options);
    // The library is handed a short name inside the private folder (its
    // names hold at most 128 single-byte characters); the finished file is
    // then put in place of the target in one step.
    const fs::path made = folder.path() / "out.dxf";
    {
        // KVD_HOST_DIR points at the private folder only inside this block, while the library is
        // loaded and called. The value CmdExport set comes back at the closing brace, after the
        // other locals are destroyed.
        ScopedEnv env("KVD_HOST_DIR", folder.path().string());
        EnsureQtApplication(false);
        Library lib("KvdDxf");
        auto dxfOut = lib.Get<DXFoutFn>("DXFout");
        TTempElement* drawing = LinkLowList(elements);
        TTempElement* none = nullptr;
        TTempElement* noneC = nullptr;
        // Zero flags, unlike the dialog request of dxf-options.
        std::uint16_t flags = 0;
        const std::vector<std::uint8_t> name = ShortName(made.string());
        // The drawing is the second list; the first and third are separate null heads.
        dxfOut(&none, &drawing, &noneC, name.data(), &flags);
    }
    // A missing out.dxf is the only failure of DXFout that this code sees.
    if (!fs::exists(made)) throw HostError("the library wrote no file for " + outPath);
    const std::vector<std::uint8_t> bytes = ReadBytes(made);
    WriteBinaryFileAtomically(outPath, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

std::vector<TTempElement> ReadAnyDrawing(const std::string& path) {
    const bool dxf = EndsWith(path, ".dxf");
    const bool hpgl = EndsWith(path, ".plt") || EndsWith(path, ".hpgl") || EndsWith(path, ".hgl");
    const bool wmf = EndsWith(path, ".wmf");
    if (!dxf && !hpgl && !wmf) return ReadDrawingFile(path);
    if (!fs::exists(path)) throw HostError("cannot read " + path);
    EnsureQtApplication(false);
    Library lib("KvdDxf");
    auto dispose = lib.Get<DisposeFn>("DisposeDXFfromTEMP");
    TTempElement* head = nullptr;
    if (dxf) {
        kvd::TDxfImportInfo info{};
        info.MinX = 1.0L;
        // DXF import takes an absolute UTF-16 path, so it is not bound by ShortName's 128 bytes;
        // HPGL and WMF paths are.
        const std::u16string name = Utf16(fs::absolute(path).string());
        lib.Get<DXFtoTEMPFn>("DXFtoTEMP")(&head, &info, name.c_str());
    } else {
        const std::vector<std::uint8_t> name = ShortName(fs::absolute(path).string());
        lib.Get<ShortNameImportFn>(hpgl ? "HpglToTemp" : "WMFtoTemp")(&head, name.data());
    }
    // The elements are copied out before DisposeDXFfromTEMP is called.
    std::vector<TTempElement> elements = ElementsOf(head);
    dispose();
    return elements;
}

int CmdExport(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    DxfFlavourChoice flavour = DxfFlavourChoice::FromOptions;
    std::string hostDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--flavour") flavour = ParseDxfFlavour(value());
        else if (a == "--host-dir") hostDir = value();
        else if (!a.empty() && a[0] == '-') throw UsageError("unknown option " + a);
        else files.push_back(a);
    }
    if (files.size() != 2) throw UsageError("export IN OUT.dxf [--flavour lw|natural|plain] [--host-dir DIR]");
    const std::string dir = ResolveHostDir(hostDir);
    ::setenv("KVD_HOST_DIR", dir.c_str(), 1);
    ExportDxf(ReadAnyDrawing(files[0]), files[1], flavour, dir);
    return 0;
}

}  // namespace kvdhost
