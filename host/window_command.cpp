/*
 * Runs kvdhost's interactive main window, with File, Options and Drawing menus, and can show one
 * drawing given on the command line. The menu actions share the host folder, the app link and a
 * language string owned by CmdWindow. They capture the link and the language by reference, so both
 * must live through the event loop. A file is imported through ImportDrawing, with palette
 * colours, when its format is detected and it is not .json; otherwise ReadDrawingFile reads it.
 * With --screenshot, a timer saves a picture of the window and ends the loop.
 */
#include "host/window_command.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QTimer>

#include <filesystem>

#include "host/app_link_host.h"
#include "host/dxf_options_command.h"
#include "host/element_svg.h"
#include "host/errors.h"
#include "host/export_command.h"
#include "host/host_config.h"
#include "host/host_files.h"
#include "host/import_command.h"
#include "host/main_window.h"
#include "host/piece_commands.h"
#include "host/qt_app.h"
#include "host/template_command.h"

namespace kvdhost {

namespace {

// An imported drawing in the palette's colours; HPGL stays in plotter units.
void ShowImported(MainWindow& w, const std::string& file, const std::string& hostDir) {
    ImportResult r = ImportDrawing(file, hostDir);
    // Skipped entities and each warning are appended after the summary, separated by semicolons.
    std::string summary = ImportSummary(file, r);
    if (!r.skippedEntities.empty()) summary += "; " + r.skippedEntities;
    for (const std::string& warning : r.warnings) summary += "; warning: " + warning;
    w.ShowDrawing(WithPaletteColours(std::move(r.elements), r.palette),
                  QString::fromStdString(file).section('/', -1));
    w.Report(QString::fromStdString(summary));
}

bool IsImportable(const std::string& file) {
    try {
        // Detection throws HostError when neither the extension nor the first bytes tell the
        // format; that throw counts as "not importable".
        DetectImportFormat(file);
        // A ".json" file goes to ReadDrawingFile even if detection accepts it. The comparison is
        // case-sensitive.
        return std::filesystem::path(file).extension() != ".json";
    } catch (const std::exception&) {
        return false;
    }
}

// The window, the link and the language are captured by reference and must outlive the menus; the
// host folder is captured by value.
void AddMenus(MainWindow& w, const std::string& hostDir, AppLinkHost& link, std::string& language) {
    w.AddCommand("&File", "&Open drawing or piece...", [&w] {
        QString f = QFileDialog::getOpenFileName(&w, "Open", QString(), "Drawings (*.json *.piece *.pez);;All files (*)");
        if (f.isEmpty()) return;
        w.ShowDrawing(ReadDrawingFile(f.toStdString()), QFileInfo(f).fileName());
    }, QKeySequence::Open);
    w.AddCommand("&File", "&Import DXF, HPGL or WMF...", [&w, hostDir] {
        QString f = QFileDialog::getOpenFileName(&w, "Import", QString(),
                                                 "Drawings (*.dxf *.plt *.hpgl *.hgl *.hp2 *.wmf);;All files (*)");
        if (f.isEmpty()) return;
        ShowImported(w, f.toStdString(), hostDir);
    }, QKeySequence("Ctrl+I"));
    w.AddCommand("&File", "&Save as piece...", [&w] {
        QString f = QFileDialog::getSaveFileName(&w, "Save piece", QString(), "Pieces (*.piece);;All files (*)");
        if (f.isEmpty()) return;
        std::vector<kvd::TTempElement> lists[4];
        lists[0] = w.view()->Drawing();
        // The piece name is the file's base name cut to 75 characters, the limit PieceNameToCp1252
        // enforces.
        SavePieceFile(f.toStdString(), QFileInfo(f).completeBaseName().left(75).toStdString(), lists);
        w.Report("Saved " + f);
    }, QKeySequence::Save);
    w.AddCommand("&File", "&Export SVG...", [&w] {
        QString f = QFileDialog::getSaveFileName(&w, "Export SVG", QString(), "SVG (*.svg)");
        if (f.isEmpty()) return;
        WriteTextFileAtomically(f.toStdString(), ElementListToSvg(w.view()->Drawing(), DxfPalette().data()));
        w.Report("Exported " + f);
    });
    w.AddCommand("&File", "Export &DXF...", [&w, hostDir] {
        QString f = QFileDialog::getSaveFileName(&w, "Export DXF", QString(), "DXF (*.dxf)");
        if (f.isEmpty()) return;
        // The flavour is the one the DXF options choose (Options -> DXF options).
        ExportDxf(w.view()->Drawing(), f.toStdString(), DxfFlavourChoice::FromOptions, hostDir);
        w.Report("Exported " + f);
    });
    w.AddCommand("&File", "&Quit", [&w] { w.close(); }, QKeySequence::Quit);
    // Cancel or blank text keeps the current language; accepted text is trimmed and upper-cased.
    w.AddCommand("&Options", "&Language...", [&w, &language] {
        bool ok = false;
        QString l = QInputDialog::getText(&w, "Language", "Language of the dialogs (ITALIANO keeps the built-in texts):",
                                          QLineEdit::Normal, QString::fromStdString(language), &ok);
        if (!ok || l.trimmed().isEmpty()) return;
        // The new language applies to the dialogs opened after this, since those read this shared
        // string.
        language = l.trimmed().toUpper().toStdString();
        w.Report(QString::fromStdString("Language: " + language + " (language file KOVA/" + language + ".DZN)"));
    });
    w.AddCommand("&Options", "&DXF options...", [&w, hostDir, &language] {
        DxfOptionsResult r = RunDxfOptions(hostDir, language, true);
        w.Report(r.saved ? "DXF options saved" : "DXF options unchanged");
    });
    // Shows the dialog to a person, so confirm is off and OK is left to them. The window handle
    // and message number let the dialog reach kvdhost through the app link.
    w.AddCommand("&Drawing", "&Parametric drawing...", [&w, hostDir, &link, &language] {
        TemplateRequest r;
        r.language = language;
        r.window = link.WindowHandle();
        r.message = AppLinkHost::kMessage;
        r.interactive = true;
        r.confirm = false;
        r.hostDir = hostDir;
        TemplateResult res = RunTemplate(r);
        if (res.confirmed) w.ShowDrawing(res.elements, "parametric drawing");
        else w.Report("Parametric drawing cancelled");
    }, QKeySequence("Ctrl+T"));
}

}  // namespace

int CmdWindow(const std::vector<std::string>& a) {
    std::string file, hostDir, screenshot;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto value = [&]() -> const std::string& {
            // The message names the option that lacks a value.
            if (i + 1 >= a.size()) throw UsageError(a[i] + " needs a value");
            return a[++i];
        };
        if (a[i] == "--host-dir") hostDir = value();
        else if (a[i] == "--screenshot") screenshot = value();
        else if (!a[i].empty() && a[i][0] == '-') throw UsageError("unknown option " + a[i]);
        else if (file.empty()) file = a[i];
        else throw UsageError("window takes one drawing file");
    }
    // Checked before anything is built, so a headless run fails at once.
    RequireDisplay();  // without one the window would wait for nobody
    // The screenshot path is checked before the window opens, not after the picture is taken.
    if (!screenshot.empty()) CheckWritable(screenshot);
    EnsureQtApplication(true);
    hostDir = ResolveHostDir(hostDir);
    MainWindow w;
    HostConfig config = DefaultHostConfig(hostDir);
    // The ini file may replace the defaults for the outbox folder and the language.
    if (std::filesystem::exists(hostDir + "/kvdhost.ini")) ReadHostConfigFile(hostDir + "/kvdhost.ini", config);
    // The link's callback reports where a drawing for the cutting program was kept.
    AppLinkHost link(config.outboxFolder, [&w](const std::string& file) {
        w.Report(QString::fromStdString("Drawing for the cutting program kept in " + file));
    });
    // A copy that the Language menu changes; the host config itself keeps its value.
    std::string language = config.language;
    AddMenus(w, hostDir, link, language);
    if (!file.empty() && IsImportable(file)) ShowImported(w, file, hostDir);
    else if (!file.empty()) w.ShowDrawing(ReadDrawingFile(file), QString::fromStdString(file).section('/', -1));
    w.show();
    bool shotFailed = false;
    if (!screenshot.empty()) {
        // Let the window lay itself out, then keep a picture of it and leave.
        QTimer::singleShot(300, &w, [&w, screenshot, &shotFailed] {
            w.view()->ZoomToFit();
            if (!w.grab().save(QString::fromStdString(screenshot))) {
                std::fprintf(stderr, "kvdhost: cannot write %s\n", screenshot.c_str());
                shotFailed = true;
            }
            // Ends the event loop whether or not the picture was saved.
            QApplication::quit();
        });
    }
    const int status = QApplication::exec();
    // Exit status 2 when the loop ended with an error or the screenshot could not be written.
    return status == 0 && !shotFailed ? 0 : 2;
}

}  // namespace kvdhost
