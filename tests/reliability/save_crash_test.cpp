// A save cut short by a crash leaves either the old file or the new one,
// whole: every file that is written over an older one is saved in a child
// process that is killed just before each of its changes to the file
// system (write, open, rename ...) in turn, and after random delays; after
// each kill every file of the save holds exactly its old or its new bytes.
//
// One row per file kind. A writer that lands later joins with one row: a
// name, the files it writes over, and how to save version 0 or version 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/files/host_drawing_file.h"
#include "engine/files/owned_element_list.h"
#include "engine/files/relief_file.h"
#include "engine/font_file.h"
#include "kill_during_save.h"
#include "templates/template_parameters.h"
#include "templates/template_settings_file.h"
#include "templates/tombstone_list.h"

namespace {

namespace fs = std::filesystem;
using reliability::SaveAction;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), b.size());
}

void WriteText(const fs::path& p, const std::string& s) { WriteBytes(p, Bytes(s.begin(), s.end())); }

std::string KvdHost() {
    const char* bin = std::getenv("KVD_BIN_DIR");
    return bin ? std::string(bin) + "/kvdhost" : std::string();
}

// ---- the drawings the rows save ------------------------------------------------------

// `count` rectangles side by side, each a start element and four lines.
kvd::files::OwnedElementList Rectangles(int count, double size) {
    kvd::files::OwnedElementList l;
    for (int i = 0; i < count; ++i) {
        const double x0 = i * (size + 5);
        auto add = [&](unsigned kind, double x, double y) {
            kvd::TTempElement e{};
            e.Kind = static_cast<std::uint16_t>(kind);
            e.X = x;
            e.Y = y;
            l.Append(e);
        };
        add(kvd::ecStart, x0, 0);
        add(kvd::ecLine, x0 + size, 0);
        add(kvd::ecLine, x0 + size, size);
        add(kvd::ecLine, x0, size);
        add(kvd::ecLine, x0, 0);
    }
    return l;
}

// The same rectangles in the JSON form kvdhost reads.
std::string RectanglesJson(int count, double size) {
    std::string s = "[\n";
    for (int i = 0; i < count; ++i) {
        const double x0 = i * (size + 5);
        const double pts[5][2] = {{x0, 0}, {x0 + size, 0}, {x0 + size, size}, {x0, size}, {x0, 0}};
        for (int k = 0; k < 5; ++k) {
            if (i || k) s += ",\n";
            s += "{\"Kind\": " + std::to_string(k ? 1 : 0) + ", \"X\": " + std::to_string(pts[k][0]) +
                 ", \"Y\": " + std::to_string(pts[k][1]) + "}";
        }
    }
    return s + "\n]\n";
}

// A relief of n x n cells over a 100 mm square, heights from a bump.
kvd::files::ReliefSurface Relief(int n) {
    kvd::files::ReliefSurface s;
    s.SizeX = s.SizeY = 100;
    s.Depth = 5;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = 100.0f * i / n, y = 100.0f * j / n;
            const float z = 5.0f * (1 - std::abs(x - 50) / 50) * (1 - std::abs(y - 50) / 50);
            s.Vertices.push_back({x, y, z});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            s.Triangles.push_back({a, b, d});
            s.Triangles.push_back({a, d, c});
        }
    return s;
}

SaveAction InProcess(std::function<void()> f) {
    SaveAction a;
    a.inProcess = std::move(f);
    return a;
}

SaveAction Command(std::vector<std::string> argv, std::vector<std::string> environment = {}) {
    SaveAction a;
    a.command = std::move(argv);
    a.environment = std::move(environment);
    a.environment.push_back("ASAN_OPTIONS=detect_leaks=0");  // a traced process cannot run the leak check
    return a;
}

// ---- the table -----------------------------------------------------------------------

struct SaveCase {
    std::string name;
    std::vector<std::string> files;  // written over, relative to the case's folder
    bool needsHost = false;          // runs kvdhost
    // Makes whatever inputs version `version` (0 old, 1 new) needs in `folder`
    // and says how to save it.
    std::function<SaveAction(const fs::path& folder, int version)> save;
    // Cuts before file changes and after random delays; 0 takes the
    // default of the row's kind (kvdhost rows make hundreds of changes while
    // they start, so only a few are cut).
    int budget = 0, randomRuns = 0;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

std::vector<SaveCase> Cases() {
    using namespace kvd;
    std::vector<SaveCase> cases;
    cases.push_back({"templates settings file", {"KvdTemplates.DEF"}, false, [](const fs::path& f, int v) {
                         return InProcess([path = (f / "KvdTemplates.DEF").string(), v] {
                             auto p = std::make_unique<TemplateParameters>();
                             QuadrilateralSet working[kQuadrilateralKinds];
                             SetTemplateDefaults(*p, working);
                             if (v) p->MarkingX = 123.5f;
                             if (!SaveConfigByVars(path, *p)) throw 1;
                         });
                     }});
    cases.push_back({"tombstone list", {"tombstones.txt"}, false, [](const fs::path& f, int v) {
                         return InProcess([folder = f.string(), v] {
                             auto p = std::make_unique<TemplateParameters>();
                             QuadrilateralSet working[kQuadrilateralKinds];
                             SetTemplateDefaults(*p, working);
                             for (int i = 0; i < (v ? 16 : 2); ++i) {
                                 TombstoneItem& it = p->TombstoneItems[i];
                                 it.Flags = (kItemRelief << 2) | (v ? kItemFitToSurface : 0);
                                 it.X = 10.0f * i;
                                 it.Y = 20.0f;
                                 it.SizeX = it.SizeY = 30.0f;
                                 it.FirstFileName = v ? "ROSE.ZCS" : "CROSS.ZCS";
                             }
                             WriteTombstoneList(v ? "MODEL-NEW.ZW7" : "MODEL.ZW7", folder, *p);
                         });
                     }});
    cases.push_back({"host drawing (.ZW7)", {"drawing.zw7"}, false, [](const fs::path& f, int v) {
                         return InProcess([path = (f / "drawing.zw7").string(), v] {
                             auto list = Rectangles(v ? 4000 : 3, v ? 20 : 50);
                             files::WriteHostDrawing(path, list.Head());
                         });
                     }});
    cases.push_back({"relief (.ZCS)", {"relief.zcs"}, false, [](const fs::path& f, int v) {
                         return InProcess([path = (f / "relief.zcs").string(), v] {
                             files::WriteRelief(path, Relief(v ? 60 : 4));
                         });
                     }});
    cases.push_back({"vector font (.ZF7)", {"font.zf7"}, false, [](const fs::path& f, int v) {
                         return InProcess([path = (f / "font.zf7").string(), v] {
                             Bytes b(v ? 600000 : 2400, static_cast<std::uint8_t>(v ? 0x5A : 0xA5));
                             if (!fonts::WriteFileReplacing(path, b)) throw 1;
                         });
                     }});
    cases.push_back({"piece file (kvdhost piece save)", {"work.piece"}, true, [](const fs::path& f, int v) {
                         const fs::path in = f / (v ? "new.json" : "old.json");
                         WriteText(in, RectanglesJson(v ? 600 : 2, v ? 20 : 40));
                         return Command(
                                           {KvdHost(), "piece", "save", (f / "work.piece").string(), "--name",
                                            v ? "new piece" : "old piece", "--list0", in.string()});
                     }});
    cases.push_back({"SVG of a drawing (kvdhost svg)", {"drawing.svg"}, true, [](const fs::path& f, int v) {
                         const fs::path in = f / (v ? "new.json" : "old.json");
                         WriteText(in, RectanglesJson(v ? 300 : 2, 30));
                         return Command({KvdHost(), "svg", in.string(), (f / "drawing.svg").string()});
                     }});
    cases.push_back({"JSON of a drawing (kvdhost dump)", {"drawing.json"}, true,
                     [](const fs::path& f, int v) {
                         const fs::path in = f / (v ? "new.json" : "old.json");
                         WriteText(in, RectanglesJson(v ? 300 : 2, 30));
                         return Command({KvdHost(), "dump", in.string(), "--json", (f / "drawing.json").string()});
                     }});
    // Its JSON output carries the run-time links of the records, which differ
    // from run to run, so it is left out of the comparison (the dump row
    // covers the JSON writer).
    cases.push_back({"templates dialog outputs and settings (kvdhost template)",
                     {"out.svg", "out.png", "KvdTemplates.DEF"}, true, [](const fs::path& f, int v) {
                         return Command(
                                           {KvdHost(), "template", "--tab", "Rettangolo", "--set",
                                            v ? "Edit7=710" : "Edit7=420", "--json", (f / "out.json").string(),
                                            "--svg", (f / "out.svg").string(), "--png", (f / "out.png").string(),
                                            "--host-dir", f.string()},
                                           {"KVD_HOST_DIR=" + f.string()});
                     }});
    cases.push_back({"exchange options (kvdhost dxf-options)", {"KvdDxf.DEF"}, true, [](const fs::path& f, int v) {
                         const fs::path script = f / (v ? "new.kvds" : "old.kvds");
                         WriteText(script, v ? "check CheckBox14 on\nset Edit2 CORREZIONE\nclick BitBtn1\n"
                                             : "check CheckBox14 off\nclick BitBtn1\n");
                         return Command(
                                           {KvdHost(), "dxf-options", "--script", script.string(), "--host-dir",
                                            f.string()},
                                           {"KVD_HOST_DIR=" + f.string()});
                     }});
    // The DXF export in each flavour, over an older export of the same
    // flavour. Its private work folder goes under the case's folder (TMPDIR),
    // so what a killed export leaves behind is counted and cleared. The
    // export makes few changes: each is cut, and at 16 random moments.
    for (const char* flavour : {"lw", "natural", "plain"}) {
        cases.push_back({std::string("DXF export, ") + flavour + " (kvdhost export)", {"out.dxf"}, true,
                         [flavour](const fs::path& f, int v) {
                             const fs::path in = f / (v ? "new.json" : "old.json");
                             WriteText(in, RectanglesJson(v ? 300 : 2, v ? 20 : 40));
                             return Command({KvdHost(), "export", in.string(), (f / "out.dxf").string(), "--flavour",
                                             flavour, "--host-dir", f.string()},
                                            {"KVD_HOST_DIR=" + f.string(), "TMPDIR=" + f.string()});
                         },
                         40, 16});
    }
    return cases;
}

// Every file of the case as it is now, in order.
std::vector<Bytes> Snapshot(const fs::path& folder, const SaveCase& c) {
    std::vector<Bytes> out;
    for (const std::string& name : c.files) out.push_back(fs::exists(folder / name) ? ReadBytes(folder / name) : Bytes{});
    return out;
}

// What cutting the saves of a case showed.
struct CutReport {
    std::vector<std::string> damage;  // a file missing, or neither old nor new, and when
    int changes = 0;                  // file changes of one whole save
    int cuts = 0;
    int sawOld = 0, sawNew = 0;
    int leftovers = 0;  // temporary files a killed save left beside its target
};

// Saves the old version, then cuts the save of the new one before each of
// its file changes in turn (at most `budget` of them: the first, the last
// and evenly between) and after `randomRuns` random delays, putting the old
// files back before each cut.
CutReport CutSaves(const SaveCase& c, int budget, int first, int last, int randomRuns) {
    CutReport report;
    char tmpl[] = "/tmp/kvd-save-crash-XXXXXX";
    const fs::path folder = ::mkdtemp(tmpl);

    // The new bytes, then the old ones, each saved to the end.
    const reliability::RunResult full = reliability::RunToEnd(c.save(folder, 1));
    EXPECT_EQ(full.exitStatus, 0) << c.name << ": the new version was not saved";
    const std::vector<Bytes> newer = Snapshot(folder, c);
    EXPECT_EQ(reliability::RunToEnd(c.save(folder, 0)).exitStatus, 0) << c.name << ": the old version was not saved";
    const std::vector<Bytes> older = Snapshot(folder, c);
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        EXPECT_FALSE(older[i].empty()) << c.files[i];
        EXPECT_NE(older[i], newer[i]) << c.files[i] << ": the two versions must differ";
    }
    std::set<fs::path> keep;  // the inputs and old files; anything else is left over by a killed save
    const SaveAction action = c.save(folder, 1);
    for (const auto& e : fs::directory_iterator(folder)) keep.insert(e.path());

    auto restore = [&] {
        for (const auto& e : fs::directory_iterator(folder))
            if (!keep.count(e.path())) {
                ++report.leftovers;
                fs::remove_all(e.path());
            }
        for (std::size_t i = 0; i < c.files.size(); ++i) WriteBytes(folder / c.files[i], older[i]);
    };
    auto check = [&](const std::string& when) {
        ++report.cuts;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            const fs::path p = folder / c.files[i];
            if (!fs::exists(p)) {
                report.damage.push_back(c.files[i] + " is missing " + when);
                continue;
            }
            const Bytes now = ReadBytes(p);
            if (now == older[i]) ++report.sawOld;
            else if (now == newer[i]) ++report.sawNew;
            else report.damage.push_back(c.files[i] + " is neither old nor new " + when + " (" +
                                         std::to_string(now.size()) + " bytes; old " + std::to_string(older[i].size()) +
                                         ", new " + std::to_string(newer[i].size()) + ")");
        }
    };

    report.changes = reliability::CountFileChanges(action);
    std::vector<int> points;
    if (report.changes <= budget) {
        for (int n = 1; n <= report.changes + 1; ++n) points.push_back(n);
    } else {
        for (int n = 1; n <= first; ++n) points.push_back(n);
        for (int n = report.changes - last + 1; n <= report.changes + 1; ++n) points.push_back(n);
        const int between = budget - first - last - 1;
        for (int k = 1; k <= between; ++k) points.push_back(first + k * (report.changes - first - last) / (between + 1));
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (int n : points) {
        restore();
        const reliability::RunResult r = reliability::KillBeforeChange(action, n);
        // The count of changes may differ by one or two from run to run (a
        // log trimmed, a cache made, the sanitizers' own files), so only the
        // first cut is held to have struck.
        if (n == 1) {
            EXPECT_TRUE(r.killed) << c.name << ": the first cut came after the save ended";
        }
        check("after a kill before change " + std::to_string(n) + " of " + std::to_string(report.changes));
    }

    std::mt19937 random(20261213);
    std::uniform_int_distribution<long> delay(0, std::max(full.microseconds, 200L));
    for (int i = 0; i < randomRuns; ++i) {
        restore();
        const long us = delay(random);
        reliability::KillAfter(action, us);
        check("after a kill at " + std::to_string(us) + " us");
    }
    restore();
    std::error_code ec;
    fs::remove_all(folder, ec);
    return report;
}

class SaveCrash : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveCrash, LeavesTheOldFileOrTheNewOneWhole) {
    const SaveCase& c = GetParam();
    if (c.needsHost && (KvdHost().empty() || !fs::exists(KvdHost()))) GTEST_SKIP() << "kvdhost is not built";
    // kvdhost makes hundreds of changes while it starts (logs, caches); its
    // outputs come last, so the cuts gather there.
    const int budget = c.budget ? c.budget : c.needsHost ? 6 : 30;
    const int randomRuns = c.randomRuns ? c.randomRuns : c.needsHost ? 2 : 12;
    const CutReport r = c.needsHost ? CutSaves(c, budget, 1, 4, randomRuns) : CutSaves(c, budget, 3, 6, randomRuns);
    for (const std::string& d : r.damage) ADD_FAILURE() << c.name << ": " << d;
    // The first cut comes before anything was written and the last after
    // the save ended, so both versions must have been seen.
    EXPECT_GT(r.sawOld, 0) << c.name;
    EXPECT_GT(r.sawNew, 0) << c.name;
    RecordProperty("file_changes", r.changes);
    RecordProperty("cuts", r.cuts);
    RecordProperty("leftover_temporary_files", r.leftovers);
}

// The harness itself: a writer that truncates the old file and writes the
// new one in place, in pieces, must be caught.
TEST(SaveCrashHarness, CatchesAWriterThatWritesInPlace) {
    const SaveCase inPlace{"in-place writer", {"data.bin"}, false, [](const fs::path& f, int v) {
                               return InProcess([path = f / "data.bin", v] {
                                   std::FILE* out = std::fopen(path.c_str(), "wb");
                                   const std::string chunk(4096, v ? 'N' : 'O');
                                   for (int i = 0; i < 8; ++i) {
                                       std::fwrite(chunk.data(), 1, chunk.size(), out);
                                       std::fflush(out);
                                   }
                                   std::fclose(out);
                               });
                           }};
    const CutReport r = CutSaves(inPlace, 30, 3, 6, 0);
    EXPECT_FALSE(r.damage.empty());
}

INSTANTIATE_TEST_SUITE_P(Writers, SaveCrash, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string n;
    for (char ch : info.param.name) {
        if (std::isalnum(static_cast<unsigned char>(ch))) n += ch;
        else if (!n.empty() && n.back() != '_') n += '_';
        if (n.size() > 40) break;
    }
    while (!n.empty() && n.back() == '_') n.pop_back();
    return n;
});

}  // namespace
