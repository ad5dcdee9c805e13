// Broken files for every reader: each reader gets its good sample cut at
// every length, its first bytes changed, every 32-bit word set to absurd
// counts and lengths, NUL bytes and a very long line, plus cases of its own.
// Each input is read in a child process, so a crash names the input; the
// child reports the reader's message and what it allocated, which must stay
// within a small multiple of the input's size. Set KVD_PRINT_BROKEN=1 to see
// every message.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "allocation_meter.h"
#include "base/host_settings.h"
#include "base/log.h"
#include "base/streams.h"
#include "base/work_record.h"
#include "datalink/datalink_log.h"
#include "datalink/piece_stream.h"
#include "engine/files/host_drawing_file.h"
#include "engine/files/relief_file.h"
#include "engine/font_file.h"
#include "exchange/dxf_import.h"
#include "exchange/dxf_options.h"
#include "exchange/hpgl_reader.h"
#include "exchange/import_list.h"
#include "exchange/wmf_reader.h"
#include "kvd/ardatalink.h"
#include "kvd/error.h"
#include "templates/template_parameters.h"
#include "templates/template_settings_file.h"
#include "ui/language_file.h"

#if defined(__SANITIZE_ADDRESS__)
#define KVD_RELIABILITY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVD_RELIABILITY_SANITIZED 1
#endif
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Input {
    std::string label;
    Bytes bytes;
};

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

fs::path Source() {
    const char* s = std::getenv("KVD_SOURCE_DIR");
    return s ? fs::path(s) : fs::path(".");
}

// ---- the readers ---------------------------------------------------------------------

// Runs a reader on bytes and gives its message: what it threw, else the
// last line it logged or collected; empty when it took the input quietly.
using ReadFn = std::function<std::string(const Bytes&)>;

std::string LastLogLine() { return kvd::Log().lastMessage; }

struct Reader {
    std::string name;
    fs::path sample;  // a good file, from the fixtures or the fuzz corpus
    ReadFn read;
    std::size_t sampleStart = 0;  // the font seeds open with the fuzz target's selector byte
    // Damaged forms only this format has (a text format cut at its lines, say).
    std::function<std::vector<Input>(const Bytes&)> ownInputs = {};
    // The reader's own time limit for one file, in milliseconds (0: none).
    std::uint32_t timeCapMs = 0;
};

void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }

std::string Caught(const std::function<void()>& f) {
    // Lines logged before a log file is open wait in memory; drop those of
    // the inputs before, so that each input is measured alone.
    kvd::ResetLogForTesting();
    kvd::Log().enabled = true;
    kvd::dxf::ImportMessages().clear();
    try {
        f();
    } catch (const std::exception& e) {
        return std::string("threw: ") + e.what();
    }
    if (!kvd::dxf::ImportMessages().empty()) return "collected: " + kvd::dxf::ImportMessages();
    return LastLogLine().empty() ? std::string() : "logged: " + LastLogLine();
}

// ---- DXF inputs -----------------------------------------------------------------------

std::string Pairs(std::initializer_list<std::pair<int, std::string>> pairs) {
    std::string s;
    for (const auto& [code, value] : pairs) s += std::to_string(code) + "\n" + value + "\n";
    return s;
}

std::string BlocksAndEntities(const std::string& blocks, const std::string& entities) {
    return Pairs({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + Pairs({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}}) +
           entities + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

std::string BlockDefinition(const std::string& name, const std::string& body) {
    return Pairs({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}}) + body + Pairs({{0, "ENDBLK"}});
}

std::string InsertOf(const std::string& name, const std::string& x = "0") {
    return Pairs({{0, "INSERT"}, {8, "0"}, {2, name}, {10, x}, {20, "0"}});
}

const std::string kDxfLine = Pairs({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});

std::string EntitiesOnly(const std::string& entities) {
    return Pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

// A chain of `count` blocks, each holding a line and inserting the next.
std::string NestedBlocks(int count) {
    std::string blocks;
    for (int i = 0; i < count; ++i)
        blocks += BlockDefinition("B" + std::to_string(i),
                                  kDxfLine + (i + 1 < count ? InsertOf("B" + std::to_string(i + 1), "1") : ""));
    return BlocksAndEntities(blocks, InsertOf("B0"));
}

// Blocks inserting the next one twice through `levels` levels: 2^(levels - 1)
// copies of what the last one holds.
std::string DoublingBlocks(int levels, const std::string& leaf) {
    std::string blocks;
    for (int i = 0; i < levels; ++i) {
        const std::string next = "B" + std::to_string(i + 1);
        blocks += BlockDefinition("B" + std::to_string(i), i + 1 < levels ? InsertOf(next) + InsertOf(next, "1") : leaf);
    }
    return BlocksAndEntities(blocks, InsertOf("B0"));
}

// The DXF sample cut at the end of every line (between a code and its value,
// and between records) and in the middle of every line.
std::vector<Input> DxfInputs(const Bytes& sample) {
    std::vector<Input> in;
    std::size_t lineStart = 0, line = 0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        if (sample[i] != '\n') continue;
        ++line;
        in.push_back({"cut after line " + std::to_string(line), Bytes(sample.begin(), sample.begin() + i + 1)});
        if (i - lineStart >= 2)
            in.push_back({"cut inside line " + std::to_string(line),
                          Bytes(sample.begin(), sample.begin() + (lineStart + i) / 2)});
        lineStart = i + 1;
    }
    return in;
}

std::vector<Reader> Readers() {
    using namespace kvd;
    const fs::path corpus = Source() / "fuzz" / "corpus";
    const fs::path fixtures = Source() / "tests" / "fixtures";
    const fs::path fontCorpus = Source() / "fuzz" / "engine_fonts" / "corpus" / "fuzz_font_file";
    std::vector<Reader> r;
    r.push_back({"piece stream", corpus / "fuzz_piece_load" / "lists-and-texture", [](const Bytes& b) {
                     return Caught([&] {
                         StreamPtr s(NewMemoryStream(b.data(), b.size()));
                         TPieceRecord piece{};
                         datalink::LoadPiece(s.get(), piece, false);
                     });
                 }});
    r.push_back({"settings stream", corpus / "fuzz_settings_stream" / "defaults_with_work.bin", [](const Bytes& b) {
                     return Caught([&] {
                         StreamPtr s(NewMemoryStream(b.data(), b.size()));
                         auto settings = std::make_unique<HostSettings>();
                         WorkRecord work{};
                         std::vector<std::uint8_t> record952;
                         LoadDfltByVar(s.get(), *settings, work, record952);
                     });
                 }});
    r.push_back({"templates settings file", corpus / "fuzz_template_config" / "defaults.def", [](const Bytes& b) {
                     return Caught([&] {
                         StreamPtr s(NewMemoryStream(b.data(), b.size()));
                         auto p = std::make_unique<TemplateParameters>();
                         LoadConfigByVars(s.get(), *p);
                     });
                 }});
    r.push_back({"exchange options file", corpus / "fuzz_dxf_options" / "tagged.def", [](const Bytes& b) {
                     return Caught([&] {
                         dxf::TDxfOptions o{};
                         dxf::ReadDxfOptions(b.data(), b.size(), o);
                     });
                 }});
    r.push_back({"HPGL", fixtures / "hpgl" / "pic2plot_shapes.hpgl", [](const Bytes& b) {
                     return Caught([&] {
                         dxf::ImportHpglBytes(b.data(), b.size());
                         dxf::DisposeImportList();
                     });
                 }});
    r.push_back({"WMF", fixtures / "wmf" / "inkscape_shapes.wmf", [](const Bytes& b) {
                     return Caught([&] {
                         dxf::ImportWmfBytes(b.data(), b.size());
                         dxf::DisposeImportList();
                     });
                 }});
    // The DXF import as the library's export runs it: from a file (the pair
    // reader fills its buffer block by block there), the options and the
    // palette loaded first. The file lies outside the folder the reader runs in.
    auto dxf = [](const Bytes& b) {
        char tmpl[] = "/tmp/kvd-broken-dxf-XXXXXX";
        const fs::path dir = ::mkdtemp(tmpl);
        const fs::path file = dir / "broken.dxf";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
        std::string m = Caught([&] {
            TDxfImportInfo info{};
            try {
                dxf::ImportDxfFile(file.string(), info);
            } catch (...) {
                dxf::DisposeImportList();  // what was read before the error is kept for the caller to free
                throw;
            }
            dxf::DisposeImportList();
        });
        fs::remove_all(dir);
        return m;
    };
    for (const auto& [name, sample] : {std::pair{"DXF (ezdxf)", "ezdxf_r2018.dxf"}, {"DXF (dxflib)", "dxflib_r12.dxf"}}) {
        Reader d{name, fixtures / "dxf" / sample, dxf};
        d.ownInputs = DxfInputs;
        d.timeCapMs = dxf::DxfImportTimeLimitMs;
        r.push_back(d);
    }
    // The WMF file path checks the headers on the first bytes and reads only
    // as far as the metafile's own length says.
    r.push_back({"WMF file", fixtures / "wmf" / "inkscape_shapes.wmf", [](const Bytes& b) {
                     char tmpl[] = "/tmp/kvd-broken-wmf-XXXXXX";
                     const fs::path dir = ::mkdtemp(tmpl);
                     const fs::path file = dir / "broken.wmf";
                     std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
                     std::string m = Caught([&] {
                         dxf::ImportWmfFile(file.string());
                         dxf::DisposeImportList();
                     });
                     fs::remove_all(dir);
                     return m;
                 }});
    r.push_back({"vector font (older)", fontCorpus / "small_older_centre", [](const Bytes& b) {
                     kvd::ResetLogForTesting();
                     fonts::FontFileContents f = fonts::ParseFontFile(b.data(), b.size(), fonts::FontKind::Older);
                     return f.warnings.empty() ? std::string() : "warned: " + f.warnings.back();
                 }, 1});
    r.push_back({"vector font (newer)", fontCorpus / "small_newer", [](const Bytes& b) {
                     kvd::ResetLogForTesting();
                     fonts::FontFileContents f = fonts::ParseFontFile(b.data(), b.size(), fonts::FontKind::Newer);
                     return f.warnings.empty() ? std::string() : "warned: " + f.warnings.back();
                 }, 1});
    r.push_back({"host drawing (.ZW7)", corpus / "fuzz_host_drawing" / "circle-and-text", [](const Bytes& b) {
                     return Caught([&] { files::DecodeHostDrawing(b.data(), b.size(), "broken.zw7"); });
                 }});
    r.push_back({"relief (.ZCS)", corpus / "fuzz_relief" / "pyramid", [](const Bytes& b) {
                     return Caught([&] { files::DecodeRelief(b.data(), b.size(), "broken.zcs"); });
                 }});
    r.push_back({"language file", Source() / "tests" / "reliability" / "sample.dzn", [](const Bytes& b) {
                     char tmpl[] = "/tmp/kvd-broken-dzn-XXXXXX";
                     const fs::path dir = ::mkdtemp(tmpl);
                     const fs::path file = dir / "BROKEN.DZN";
                     std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
                     std::string m = Caught([&] { ui::LoadLanguageFile(file.string()); });
                     if (m.empty()) m = "read " + std::to_string(ui::CurrentLanguage().lines.size()) + " lines";
                     fs::remove_all(dir);
                     return m;
                 }});
    return r;
}

// ---- running a reader in a child -----------------------------------------------------

struct Outcome {
    bool crashed = false;
    std::string crash;  // how the child ended, and on which input
    std::string message;
    std::size_t heap = 0, resident = 0;
    std::size_t worstInput = 0;  // size of the input that allocated most, relative to its size
    std::string worstLabel;
    long slowestMs = 0;  // the input that took longest
    std::string slowestLabel;
};

// Reads each input in one child; the child streams back one line per input
// ("label\tmessage"), a line with the worst allocation and one with the
// slowest input.
Outcome ReadInChild(const Reader& reader, const std::vector<Input>& inputs, bool keepMessages,
                    std::vector<std::string>* messages) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) throw std::runtime_error("pipe");
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFd[0]);
        // A reader that runs away fails its input here instead of taking the
        // machine's memory or hanging the suite: the child's address space
        // is capped (not under the sanitizers, which reserve terabytes) and
        // each input gets a minute.
#ifndef KVD_RELIABILITY_SANITIZED
        const rlimit cap{std::size_t{4} << 30, std::size_t{4} << 30};
        ::setrlimit(RLIMIT_AS, &cap);
#endif
        kvd::Log().enabled = true;  // lastMessage is kept; the file is never opened in a child without a host folder
        double worstRatio = -1;
        reliability::MemoryUse worst;
        std::size_t worstSize = 0;
        std::string worstLabel, slowestLabel;
        long slowestMs = -1;
        for (const Input& in : inputs) {
            std::string head = in.label + "\t";
            (void)!::write(pipeFd[1], head.data(), head.size());  // names the input if the reader crashes
            ::alarm(60);
            reliability::StartMeter();
            const auto start = std::chrono::steady_clock::now();
            std::string m = reader.read(in.bytes);
            const long ms = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
            ::alarm(0);
            reliability::MemoryUse use = reliability::StopMeter();
            if (ms > slowestMs) {
                slowestMs = ms;
                slowestLabel = in.label;
            }
            for (char& c : m)
                if (c == '\n' || c == '\r' || c == '\t') c = ' ';
            m = (keepMessages ? m.substr(0, 200) : std::string()) + "\n";
            (void)!::write(pipeFd[1], m.data(), m.size());
            const double ratio = static_cast<double>(use.peakHeapBytes) / static_cast<double>(in.bytes.size() + 4096);
            if (ratio > worstRatio) {
                worstRatio = ratio;
                worst = use;
                worstSize = in.bytes.size();
                worstLabel = in.label;
            }
        }
        std::string tail = "\x01" + std::to_string(worst.peakHeapBytes) + " " + std::to_string(worst.peakResidentBytes) +
                           " " + std::to_string(worstSize) + " " + worstLabel + "\n" + "\x02" +
                           std::to_string(slowestMs) + " " + slowestLabel + "\n";
        (void)!::write(pipeFd[1], tail.data(), tail.size());
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome o;
    std::size_t lineStart = 0;
    for (std::size_t nl; (nl = all.find('\n', lineStart)) != std::string::npos; lineStart = nl + 1) {
        std::string line = all.substr(lineStart, nl - lineStart);
        if (!line.empty() && line[0] == '\x01') {
            char label[256] = {};
            std::sscanf(line.c_str() + 1, "%zu %zu %zu %255[^\n]", &o.heap, &o.resident, &o.worstInput, label);
            o.worstLabel = label;
        } else if (!line.empty() && line[0] == '\x02') {
            char label[256] = {};
            std::sscanf(line.c_str() + 1, "%ld %255[^\n]", &o.slowestMs, label);
            o.slowestLabel = label;
        } else if (messages) {
            messages->push_back(line);
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        o.crashed = true;
        const std::string last = all.substr(lineStart);
        o.crash = (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                       : "exit " + std::to_string(WEXITSTATUS(status))) +
                  " on input \"" + last.substr(0, last.find('\t')) + "\"";
    }
    return o;
}

// ---- the broken inputs ---------------------------------------------------------------

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU16(Bytes& b, std::size_t at, std::uint16_t v) {
    for (int i = 0; i < 2 && at + i < b.size(); ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The inputs every reader gets, made from its good sample. The long line is
// kept at 16 MB so the suite stays fast; docs/reliability.md has 1 GB.
std::vector<Input> BrokenInputs(const Bytes& sample) {
    std::vector<Input> in;
    in.push_back({"the sample itself", sample});
    in.push_back({"empty", {}});
    for (std::size_t n = 1; n < sample.size(); n += (n < 512 ? 1 : sample.size() / 97 + 1))
        in.push_back({"cut after " + std::to_string(n) + " bytes", Bytes(sample.begin(), sample.begin() + n)});
    {
        Bytes b = sample;
        for (std::size_t i = 0; i < 8 && i < b.size(); ++i) b[i] ^= 0x5A;
        in.push_back({"wrong first 8 bytes", b});
    }
    // Every 16-bit and 32-bit word of the first 1024 bytes in turn set to
    // what a damaged count or length holds.
    const std::size_t span = std::min<std::size_t>(sample.size(), 1024);
    for (std::size_t at = 0; at + 2 <= span; ++at) {
        for (std::uint16_t v : {std::uint16_t{0xFFFF}, std::uint16_t{0x8000}}) {
            Bytes b = sample;
            PutU16(b, at, v);
            in.push_back({"u16 " + std::to_string(v) + " at " + std::to_string(at), b});
        }
        if (at + 4 <= span) {
            for (std::uint32_t v : {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
                Bytes b = sample;
                PutU32(b, at, v);
                in.push_back({"u32 " + std::to_string(v) + " at " + std::to_string(at), b});
            }
        }
    }
    {
        Bytes b = sample;
        b.insert(b.end(), 65536, 0);
        in.push_back({"64 KB of NUL bytes after the sample", b});
        in.push_back({"64 KB of NUL bytes", Bytes(65536, 0)});
        Bytes mid = sample;
        for (std::size_t i = mid.size() / 3; i < mid.size() / 3 + 16 && i < mid.size(); ++i) mid[i] = 0;
        in.push_back({"16 NUL bytes in the middle", mid});
    }
    in.push_back({"16 MB of one line", Bytes(16u << 20, 'A')});
    {
        std::string digits(1u << 20, '9');
        in.push_back({"a number of a million digits", Bytes(digits.begin(), digits.end())});
    }
    return in;
}

// Cases of one reader with the message it must give (a part of it).
struct NamedCase {
    std::string reader;
    std::string label;
    Bytes bytes;
    std::string message;
};

std::vector<NamedCase> NamedCases() {
    std::vector<NamedCase> c;
    // Plot files are read leniently, as plotters do: what is not a command
    // or a number is passed over without a word (kvdhost then says that
    // nothing was imported).
    c.push_back({"HPGL", "non-numbers where numbers belong", Text("IN;SP1;PU10,10;PDabc,xyz;PD20,20;"), ""});
    c.push_back({"HPGL", "a count of 2^31 points", Text("IN;SP1;PU0,0;PD" + std::string("2147483648,2147483648;")), ""});
    c.push_back({"HPGL", "a NUL byte inside a command", Text(std::string("IN;SP1;PU0,0;PD1\0,5;", 21)), ""});
    c.push_back({"piece stream", "64 KB of NUL bytes", Bytes(65536, 0), "does not begin with the start marker"});
    c.push_back({"piece stream", "the start record alone", Bytes{0, 0, 2, 0, 0, 0, 0xF3, 0xFF}, "threw"});
    c.push_back({"settings stream", "empty", {}, "the first record is missing"});
    c.push_back({"templates settings file", "a record longer than the file", Bytes{0, 0, 2, 0, 0xF1, 0xFF, 5, 0, 0xFF, 0x7F, 1},
                 "runs past the end"});
    c.push_back({"WMF", "NUL bytes", Bytes(4096, 0), "no standard metafile header"});
    c.push_back({"WMF file", "a text line", Text(std::string(4096, 'A')), "no standard metafile header at the start of"});
    c.push_back({"vector font (older)", "records of an unknown type", Bytes(24 * 1000, 'A'), "and 900 more records"});
    c.push_back({"host drawing (.ZW7)", "a text file", Text("KVDZW7 is not a drawing\n"), "not a drawing file (wrong magic) (offset 0)"});
    c.push_back({"relief (.ZCS)", "empty", {}, "too short for a relief file (offset 0)"});
    // DXF: the designed results are a kvd::Error naming the line for a
    // number that is not one, a refusal of the binary encoding, and a warning
    // when blocks nest too deep, insert themselves or multiply past the budget.
    const std::string dxf = "DXF (ezdxf)";
    // A LINE whose first X is `x`.
    auto lineWithX = [](const std::string& x) {
        return Text(EntitiesOnly(Pairs({{0, "LINE"}, {8, "0"}, {10, x}, {20, "0"}, {11, "1"}, {21, "1"}})));
    };
    const std::string overBudget = "Block inserts would make more than 4000000 records";
    c.push_back({dxf, "the data ending right after a BLOCK line",
                 Text(Pairs({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}})), ""});
    c.push_back({dxf, "an LWPOLYLINE counting 2^31 - 1 vertices and holding two",
                 Text(EntitiesOnly(Pairs({{0, "LWPOLYLINE"}, {8, "0"}, {90, "2147483647"}, {70, "0"}, {10, "0"},
                                          {20, "0"}, {10, "5"}, {20, "5"}}))),
                 ""});
    c.push_back({dxf, "65,535 nested blocks, each inserting the next", Text(NestedBlocks(65535)),
                 "Blocks nested more than 64 levels deep"});
    {
        std::string ring;
        const std::string names = "ABCDEFGHIJ";
        for (std::size_t i = 0; i < names.size(); ++i)
            ring += BlockDefinition(names.substr(i, 1),
                                    kDxfLine + InsertOf(names.substr((i + 1) % names.size(), 1), "1"));
        c.push_back({dxf, "ten blocks inserting each other in a ring (A to J, J to A)",
                     Text(BlocksAndEntities(ring, InsertOf("A"))), "Block A inserts itself"});
    }
    // Under the sanitizers on a loaded machine the time limit may end the
    // expansion before the record budget does; either stops it with its warning.
    const std::string overBudgetOrTime = overBudget + "\nthe time limit of 10 s was reached";
    c.push_back({dxf, "empty blocks inserting the next twice through 60 levels", Text(DoublingBlocks(60, "")),
                 overBudgetOrTime});
    c.push_back({dxf, "a line in blocks inserting the next twice through 60 levels",
                 Text(DoublingBlocks(60, kDxfLine)), overBudgetOrTime});
    c.push_back({dxf, "letters where a coordinate belongs", lineWithX("abc"),
                 "threw: DXF line 10: \"abc\" is not a number"});
    c.push_back({dxf, "a coordinate of 400 digits", lineWithX(std::string(400, '9')),
                 "1 line was longer than 255 characters and cut to that length (the first at line 10)"});
    c.push_back({dxf, "a NUL byte inside a coordinate", lineWithX(std::string("1\0" "5", 3)),
                 "threw: DXF line 10: \"1\\x005\" is not a number"});
    c.push_back({dxf, "NUL bytes for a group code", Text(EntitiesOnly(std::string(8, '\0') + "\nLINE\n" + kDxfLine)),
                 ""});
    c.push_back({dxf, "a group code past 64 bits",
                 Text(EntitiesOnly(Pairs({{0, "LINE"}, {8, "0"}}) + "99999999999999999999999\n5\n" + kDxfLine)), ""});
    {
        std::string binary = "AutoCAD Binary DXF\r\n\x1a";
        binary.push_back('\0');
        binary += std::string(64, '\x01');
        c.push_back({dxf, "the binary DXF signature", Text(binary), "is in the binary encoding"});
    }
    return c;
}

// The most a reader may allocate for an input: a small multiple of its size,
// over a floor for the fixed tables every read sets up.
constexpr std::size_t kAllocationFactor = 8;
constexpr std::size_t kAllocationFloor = 4u << 20;

class BrokenFiles : public ::testing::TestWithParam<Reader> {};

TEST_P(BrokenFiles, NamedWithoutCrashInBoundedMemory) {
    const Reader& reader = GetParam();
    Bytes sample = ReadBytes(reader.sample);
    sample.erase(sample.begin(), sample.begin() + std::min(reader.sampleStart, sample.size()));
    ASSERT_FALSE(sample.empty()) << reader.sample;
    char tmpl[] = "/tmp/kvd-broken-cwd-XXXXXX";
    const fs::path cwd = ::mkdtemp(tmpl);
    const fs::path before = fs::current_path();
    fs::current_path(cwd);
    ::setenv("KVD_HOST_DIR", cwd.c_str(), 1);

    std::vector<Input> inputs = BrokenInputs(sample);
    if (reader.ownInputs)
        for (Input& in : reader.ownInputs(sample)) inputs.push_back(std::move(in));
    const bool print = std::getenv("KVD_PRINT_BROKEN") != nullptr;
    std::vector<std::string> messages;
    const Outcome o = ReadInChild(reader, inputs, true, &messages);
    EXPECT_FALSE(o.crashed) << reader.name << ": " << o.crash;
    EXPECT_LE(o.heap, kAllocationFactor * o.worstInput + kAllocationFloor)
        << reader.name << " allocated " << o.heap << " bytes for \"" << o.worstLabel << "\" (" << o.worstInput
        << " bytes)";
    // A reader with a time limit of its own keeps to it (with room for a
    // loaded machine): no input makes it hang.
    if (reader.timeCapMs) {
        EXPECT_LE(o.slowestMs, static_cast<long>(reader.timeCapMs) + 5000)
            << reader.name << " ran " << o.slowestMs << " ms on \"" << o.slowestLabel << "\"";
    }
    if (print) {
        std::printf("%s: %zu inputs; worst allocation %zu bytes (resident +%zu) for \"%s\" of %zu bytes; slowest %ld ms "
                    "for \"%s\"\n",
                    reader.name.c_str(), inputs.size(), o.heap, o.resident, o.worstLabel.c_str(), o.worstInput,
                    o.slowestMs, o.slowestLabel.c_str());
        for (const std::string& m : messages)
            if (m.rfind("u16", 0) && m.rfind("u32", 0) && m.rfind("cut after", 0) && m.rfind("cut inside", 0))
                std::printf("  %s\n", m.c_str());
    }
    // The sample itself is read without complaint; the damaged forms are not
    // all refused (a cut text file is a shorter drawing), but none crashed.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().find("threw"), std::string::npos) << reader.name << ": " << messages.front();

    // Reading writes nothing: no file appears where it ran (logs stay in memory
    // without a host log file open).
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(cwd)) made.push_back(e.path().filename().string());
    EXPECT_TRUE(made.empty()) << reader.name << " wrote " << made.front();

    for (const NamedCase& nc : NamedCases()) {
        if (nc.reader != reader.name) continue;
        std::vector<std::string> m;
        const Outcome one = ReadInChild(reader, {{nc.label, nc.bytes}}, true, &m);
        EXPECT_FALSE(one.crashed) << nc.label << ": " << one.crash;
        ASSERT_EQ(m.size(), 1u);
        // A message may list alternatives, one per line: any of them will do.
        bool named = false;
        std::istringstream alternatives(nc.message);
        for (std::string alt; std::getline(alternatives, alt);) named = named || m[0].find(alt) != std::string::npos;
        if (nc.message.empty()) named = true;
        EXPECT_TRUE(named) << nc.label << ": " << m[0];
        EXPECT_LE(one.heap, kAllocationFactor * nc.bytes.size() + kAllocationFloor) << nc.label;
        if (reader.timeCapMs) {
            EXPECT_LE(one.slowestMs, static_cast<long>(reader.timeCapMs) + 5000) << nc.label;
        }
        if (print)
            std::printf("  %s  [%zu bytes in; %zu bytes allocated, resident +%zu KB, %ld ms]\n", m[0].c_str(),
                        nc.bytes.size(), one.heap, one.resident / 1024, one.slowestMs);
    }
    fs::current_path(before);
    ::unsetenv("KVD_HOST_DIR");
    std::error_code ec;
    fs::remove_all(cwd, ec);
}

INSTANTIATE_TEST_SUITE_P(Readers, BrokenFiles, ::testing::ValuesIn(Readers()), [](const auto& info) {
    std::string n;
    for (char ch : info.param.name) {
        if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
        else if (!n.empty() && n.back() != '_') n += '_';
    }
    while (!n.empty() && n.back() == '_') n.pop_back();
    return n;
});

}  // namespace

namespace {

// A settings file that cannot be opened (missing, or a folder) changes
// nothing in the record the caller holds: the dialog keeps what it had.
TEST(BrokenFiles, UnreadableSettingsFileLeavesTheRecordAlone) {
    char tmpl[] = "/tmp/kvd-broken-def-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    fs::create_directory(dir / "folder.DEF");
    for (const fs::path& path : {dir / "missing.DEF", dir / "folder.DEF"}) {
        auto p = std::make_unique<kvd::TemplateParameters>();
        kvd::QuadrilateralSet working[kvd::kQuadrilateralKinds];
        kvd::SetTemplateDefaults(*p, working);
        p->MarkingX = 77.25f;
        const auto before = std::make_unique<kvd::TemplateParameters>(*p);
        EXPECT_FALSE(kvd::LoadConfigByVars(path.string(), *p)) << path;
        EXPECT_EQ(std::memcmp(p.get(), before.get(), sizeof *p), 0) << path;
    }
    fs::remove_all(dir);
}

}  // namespace
