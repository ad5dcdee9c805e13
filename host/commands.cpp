/*
 * Dispatches the kvdhost command line. RunCommandLine takes the first argument as a command name,
 * finds it in kCommands and passes the remaining arguments to that entry's handler; if any of them
 * is --help or -h, it prints that entry's usage text instead. With no arguments the overview goes
 * to standard error with status 2, and a help request prints it to standard output with status 0.
 * Overview builds its command list from the synopsis part of each usage text, so a command's usage
 * is written only in the table. Unknown commands and stray options end as a thrown UsageError.
 */
#include "host/commands.h"

#include <cstdio>
#include <functional>
#include <algorithm>
#include <string_view>

#include "host/dxf_options_command.h"
#include "host/element_json.h"
#include "host/element_svg.h"
#include "host/export_command.h"
#include "host/host_files.h"
#include "host/import_command.h"
#include "host/piece_commands.h"
#include "host/run_all_command.h"
#include "host/template_command.h"
#include "host/window_command.h"

namespace kvdhost {

namespace {

using Args = std::vector<std::string>;

// A file operand: anything that starts with "-" is an option kvdhost does not know.
const std::string& Operand(const std::string& a) {
    // A lone "-" is rejected too; an empty string passes because it has no first character.
    if (!a.empty() && a[0] == '-') throw UsageError("unknown option " + a);
    return a;
}

// Checks the option shape first, so an unknown option gets its own message before the count check.
int CmdDump(const Args& a) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The word after --json is its value and is skipped, so an output name may begin with "-".
        if (a[i] == "--json") ++i;
        else Operand(a[i]);
    }
    // Exactly two shapes are accepted: FILE alone, or FILE --json OUT in that order.
    if (a.size() != 1 && !(a.size() == 3 && a[1] == "--json")) throw UsageError("dump takes FILE [--json OUT]");
    OutputFiles outputs;
    // OUT is registered with the output set before the drawing is read; its content is staged and
    // committed only after the table was printed.
    if (a.size() == 3) outputs.Add(a[2]);
    std::vector<kvd::TTempElement> elements = ReadDrawingFile(a[0]);
    PrintElementTable(elements, stdout);
    if (a.size() == 3) {
        outputs.Stage(a[2], ElementListToJson(elements));
        outputs.Commit();
    }
    return 0;
}

int CmdSvg(const Args& a) {
    // Every argument is checked for a leading "-" before the count, so "svg a -x" reports the
    // option rather than the usage.
    for (const std::string& s : a) Operand(s);
    if (a.size() != 2) throw UsageError("svg takes IN OUT.svg");
    OutputFiles outputs;
    outputs.Add(a[1]);
    outputs.Stage(a[1], ElementListToSvg(ReadDrawingFile(a[0])));
    outputs.Commit();
    return 0;
}

// One command: what runs it, and its own usage text for `kvdhost COMMAND --help`.
struct Command {
    const char* name;
    // Receives only the arguments after the command name.
    std::function<int(const Args&)> run;
    const char* usage;
};

// The order here is both the lookup order and the order of the overview's command list. The part
// of each usage before its first blank line is its synopsis, which Overview copies.
const Command kCommands[] = {
    {"template", CmdTemplate,
     "usage: kvdhost template [--tab CAPTION] [--set CONTROL=TEXT ...] [--script FILE]\n"
     "                        [--json OUT] [--svg OUT] [--png OUT] [--dxf OUT] [--host-dir DIR] [--settings FILE]\n"
     "                        [--language NAME] [--no-ok] [--interactive]\n"
     "       kvdhost template --tab CAPTION --list-controls [--host-dir DIR] [--settings FILE] [--language NAME]\n"
     "\n"
     "Runs the parametric-drawing dialog headless (or for a person with --interactive), sets the\n"
     "controls, ends it with OK and writes the drawing. A numeric edit takes a decimal number with\n"
     "\".\" (an empty text reads as 0); any other text is an error. --list-controls prints every\n"
     "control of the tab with its kind, caption and current value, and changes nothing.\n"
     "--png (the preview picture) is taken in headless runs only. Every output is checked before\n"
     "the dialog runs and written only when the dialog was confirmed.\n"
     "Exit status: 0 done, 1 the dialog was cancelled, 2 an error.\n"},
    {"piece", CmdPiece,
     "usage: kvdhost piece dump FILE [--json OUT]\n"
     "       kvdhost piece save OUT [--name TEXT] [--list0 IN] ... [--list3 IN]\n"
     "\n"
     "dump shows a piece file: its name, its fields and its four lists (--json writes them all).\n"
     "save makes a piece file from drawings (JSON element lists or piece files). Every input is\n"
     "read before OUT is touched, and OUT is replaced only by a whole piece. The name is\n"
     "Windows-1252 text of at most 75 characters.\n"},
    {"dump", CmdDump,
     "usage: kvdhost dump FILE [--json OUT]\n"
     "\n"
     "Prints the element list of a drawing file (a JSON element list, or a piece file's first\n"
     "non-empty list); --json writes it in the JSON form.\n"},
    {"svg", CmdSvg,
     "usage: kvdhost svg IN OUT.svg\n"
     "\n"
     "Draws a drawing file as SVG, to scale in millimetres.\n"},
    {"run-all", CmdRunAll,
     "usage: kvdhost run-all [--out DIR]\n"
     "\n"
     "The default drawing of every templates tab into DIR (out/): JSON, SVG, DXF and preview PNG per\n"
     "tab, all drawings side by side in templates.piece, and a summary table (elements,\n"
     "contours, extent, area of the first contour).\n"},
    {"window", CmdWindow,
     "usage: kvdhost window [FILE] [--host-dir DIR] [--screenshot OUT.png]\n"
     "\n"
     "The main window: the drawing, and menu commands for the libraries. Needs a display.\n"
     "--screenshot saves a picture of the window and quits.\n"},
    {"import", CmdImport,
     "usage: kvdhost import FILE [--json OUT] [--svg OUT] [--host-dir DIR] [--report-codes]\n"
     "\n"
     "Imports a drawing (DXF, HPGL, WMF) through libKvdDxf.so and writes its element list.\n"},
    {"export", CmdExport,
     "usage: kvdhost export IN OUT.dxf [--flavour lw|natural|plain] [--host-dir DIR]\n"
     "\n"
     "Writes a drawing (JSON element list, piece file, or a DXF, HPGL or WMF file) as DXF through\n"
     "libKvdDxf.so. Without --flavour the host folder's DXF options choose the flavour; the\n"
     "options file itself is never changed.\n"},
    {"dxf-options", CmdDxfOptions,
     "usage: kvdhost dxf-options [--language NAME] [--script FILE] [--host-dir DIR] [--interactive]\n"
     "\n"
     "Runs the DXF options dialog of libKvdDxf.so.\n"},
};

std::string Overview() {
    std::string s =
        "usage: kvdhost COMMAND [ARGS]\n"
        "       kvdhost COMMAND --help\n"
        "\n"
        "commands:\n";
    // The synopsis lines of each command's usage, moved left under "commands:".
    constexpr std::size_t kShift = std::string_view("usage: kvdhost ").size() - 2;
    for (const Command& c : kCommands) {
        std::string_view u = c.usage;
        // Keeps the synopsis up to and including its last newline; the +1 after npos would wrap to
        // 0 and give an empty synopsis, so every usage here has a blank line.
        u = u.substr(0, u.find("\n\n") + 1);
        while (!u.empty()) {
            // Each line ends in a newline because the cut kept it, so removing size+1 characters
            // never runs past the end.
            std::string_view line = u.substr(0, u.find('\n'));
            u.remove_prefix(line.size() + 1);
            // kShift+2 is the length of "usage: kvdhost ", 15. "usage: kvdhost dump FILE" becomes
            // "  dump FILE"; a continuation indented 24 spaces keeps 9 of them plus the two added,
            // so it stays aligned under "  template ".
            s += "  " + std::string(line.substr(std::min(kShift + 2, line.size()))) + "\n";
        }
    }
    s +=
        "\n"
        "Libraries are loaded from the program's folder, or from $KVD_LIB_DIR.\n"
        "Errors go to standard error; the exit status is 0 when done, 1 when a dialog\n"
        "was cancelled, 2 on an error. See docs/kvdhost.md.\n";
    return s;
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

}  // namespace

// Help is looked for among all of a command's arguments, so "dump a --help" prints the usage and
// runs nothing.
int RunCommandLine(int argc, char** argv) {
    // Skips argv[0], the program's own name.
    Args args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(Overview().c_str(), stderr);
        return 2;
    }
    if (IsHelp(args[0]) || args[0] == "help") {
        std::fputs(Overview().c_str(), stdout);
        return 0;
    }
    for (const Command& c : kCommands) {
        if (args[0] != c.name) continue;
        Args rest(args.begin() + 1, args.end());
        for (const std::string& a : rest) {
            if (IsHelp(a)) {
                std::fputs(c.usage, stdout);
                return 0;
            }
        }
        return c.run(rest);
    }
    // Reached only when no table entry has this name.
    throw UsageError("unknown command " + args[0]);
}

}  // namespace kvdhost
