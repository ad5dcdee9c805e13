#include "host/template_command.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host/control_listing.h"
#include "host/edit_text_check.h"
#include "host/element_json.h"
#include "host/element_svg.h"
#include "host/export_command.h"
#include "host/errors.h"
#include "host/host_config.h"
#include "host/host_files.h"
#include "host/host_stream.h"
#include "host/library_loader.h"
#include "host/qt_app.h"
#include "kvd/ui_process.h"

namespace kvdhost {

namespace fs = std::filesystem;

std::string ResolveHostDir(const std::string& requested) {
    std::string dir = requested;
    if (dir.empty()) {
        const char* env = std::getenv("KVD_HOST_DIR");
        dir = (env && *env) ? env : LibraryFolder();
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) throw HostError("host folder " + dir + " cannot be made");
    return fs::absolute(dir).lexically_normal().string();
}

namespace {

// The exports of KvdTemplates, as the host looks them up.
using Template7Fn = void (*)(kvd::TTempElement** result, KvdStream** settings, std::uint32_t window, std::uint32_t message);
using DisposeTemplateFn = void (*)();

// The script kvdhost plays: the page, the values, the caller's own actions,
// a moment for the preview, its picture, and OK. For a listing of the
// controls: the page, a moment in which kvdhost reads it, and Cancel.
QByteArray BuildScript(const TemplateRequest& r) {
    std::string s;
    if (!r.tab.empty()) s += "tab PageControl1 " + r.tab + "\n";
    if (r.listControls) return QByteArray::fromStdString(s + "advance 0\nclose cancel\n");
    for (const std::string& kv : r.sets) {
        auto eq = kv.find('=');
        s += "set " + kv.substr(0, eq) + " " + kv.substr(eq + 1) + "\n";
    }
    if (!r.scriptFile.empty()) s += ReadTextFile(r.scriptFile) + "\n";
    if (r.confirm) {
        s += "advance 600\n";
        if (!r.previewPng.empty()) s += "screenshot Image1 " + r.previewPng + "\n";
        s += "click BitBtn8\n";
    }
    return QByteArray::fromStdString(s);
}

// Every --set is CONTROL=TEXT, and a numeric edit gets a number: the dialog
// would keep its old value for anything else without a word.
void CheckSets(const std::vector<std::string>& sets) {
    for (const std::string& kv : sets) {
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) throw UsageError("--set takes CONTROL=TEXT, not " + kv);
        if (auto why = RefusedEditText(kv.substr(0, eq), kv.substr(eq + 1))) throw HostError("--set " + kv + ": " + *why);
    }
}

}  // namespace

TemplateResult RunTemplate(const TemplateRequest& r) {
    if (r.interactive) RequireDisplay();
    CheckSets(r.sets);
    const std::string hostDir = ResolveHostDir(r.hostDir);
    ::setenv("KVD_HOST_DIR", hostDir.c_str(), 1);
    HostConfig config = DefaultHostConfig(hostDir);
    std::string settings = r.settingsFile;
    if (settings.empty() && fs::exists(hostDir + "/kvdhost.ini")) settings = hostDir + "/kvdhost.ini";
    if (!settings.empty()) ReadHostConfigFile(settings, config);
    if (!r.language.empty()) config.language = r.language;

    EnsureQtApplication(r.interactive);
    if (!kvd::uiproc::InstallScript(BuildScript(r), "kvdhost template"))
        throw HostError("the automation state cannot be reached");

    Library lib("KvdTemplates");
    auto template7 = lib.Get<Template7Fn>("Template7");
    auto dispose = lib.Get<DisposeTemplateFn>("DisposeTemplate");
    HostMemoryStream stream(HostSettingsStream(config));
    KvdStream* s = stream.stream();
    kvd::TTempElement* result = nullptr;
    std::unique_ptr<ControlLister> lister;
    if (r.listControls) {
        // The page is ready once the script's "tab" line has been played.
        const int after = r.tab.empty() ? 0 : 1;
        lister = std::make_unique<ControlLister>("PageControl1", [after] {
            kvd::uiproc::SharedState* st = kvd::uiproc::State();
            return st && st->nextLine >= after;
        });
    }
    template7(&result, &s, r.window, r.message);

    kvd::uiproc::SharedState* state = kvd::uiproc::State();
    if (state && state->failed) {
        dispose();
        throw HostError(std::string("automation script failed: ") + state->error);
    }
    TemplateResult out;
    out.confirmed = result != nullptr;
    out.elements = ElementsOf(result);
    dispose();
    if (lister) {
        if (!lister->Done()) throw HostError("the controls of the page could not be read");
        out.controls = lister->Listing();
    }
    return out;
}

int CmdTemplate(const Args& a) {
    TemplateRequest r;
    std::string json, svg, png, dxf;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& o = a[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= a.size()) throw UsageError(o + " needs a value");
            return a[++i];
        };
        if (o == "--tab") r.tab = value();
        else if (o == "--set") r.sets.push_back(value());
        else if (o == "--script") r.scriptFile = value();
        else if (o == "--json") json = value();
        else if (o == "--svg") svg = value();
        else if (o == "--png") png = value();
        else if (o == "--dxf") dxf = value();
        else if (o == "--host-dir") r.hostDir = value();
        else if (o == "--settings") r.settingsFile = value();
        else if (o == "--language") r.language = value();
        else if (o == "--no-ok") r.confirm = false;
        else if (o == "--interactive") r.interactive = true, r.confirm = false;
        else if (o == "--list-controls") r.listControls = true;
        else throw UsageError("unknown option " + o);
    }
    if (r.listControls && (!r.sets.empty() || !r.scriptFile.empty() || !json.empty() || !svg.empty() || !png.empty() || !dxf.empty() ||
                           r.interactive || !r.confirm))
        throw UsageError("--list-controls takes only --tab, --host-dir, --settings and --language");
    // The preview picture is taken by the script just before OK; a person's
    // run has no such moment.
    if (r.interactive && !png.empty()) throw UsageError("--png cannot be used with --interactive");
    if (r.interactive) RequireDisplay();
    CheckSets(r.sets);

    // Every output is checked before the dialog runs, written to a temporary
    // file, and put in place only when everything succeeded.
    OutputFiles outputs;
    outputs.Add(json);
    outputs.Add(svg);
    outputs.Add(png);
    outputs.Add(dxf);
    r.previewPng = outputs.TempFor(png);

    if (r.listControls) {
        // The dialog keeps its settings file when it closes, even on Cancel;
        // a listing puts it back as it was.
        const std::string settings = ResolveHostDir(r.hostDir) + "/KvdTemplates.DEF";
        const bool existed = fs::exists(settings);
        const std::string before = existed ? ReadTextFile(settings) : std::string();
        TemplateResult res = RunTemplate(r);
        if (existed) WriteTextFileAtomically(settings, before);
        else fs::remove(settings);
        std::fputs(res.controls.c_str(), stdout);
        return 0;
    }
    TemplateResult res = RunTemplate(r);
    if (!res.confirmed) {
        std::fprintf(stderr, "kvdhost: the dialog was cancelled\n");
        return 1;
    }
    if (!json.empty()) outputs.Stage(json, ElementListToJson(res.elements));
    if (!svg.empty()) outputs.Stage(svg, ElementListToSvg(res.elements, DxfPalette().data()));
    // The DXF file is written by the exchange library with the host folder's
    // options, into the output's temporary file like every other output.
    if (!dxf.empty()) ExportDxf(res.elements, outputs.TempFor(dxf), DxfFlavourChoice::FromOptions, ResolveHostDir(r.hostDir));
    outputs.Commit();
    std::printf("%zu elements\n", res.elements.size());
    return 0;
}

}  // namespace kvdhost
