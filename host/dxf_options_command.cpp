/*
 * Runs the library's options dialog through DXFout in dialog mode, with empty element lists, and
 * reports whether the options file was rewritten. CmdDxfOptions parses its arguments, may install
 * an automation script, and then calls RunDxfOptions. RunDxfOptions passes the language as a
 * length-prefixed single-byte name and compares stamps of the file taken before and after the
 * call.
 */
#include "host/dxf_options_command.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "base/cp1252.h"
#include "host/errors.h"
#include "host/host_files.h"
#include "host/library_loader.h"
#include "host/qt_app.h"
#include "host/template_command.h"
#include "kvd/kvddxf.h"
#include "kvd/ui_process.h"

namespace kvdhost {

namespace {

using DxfOutFn = void (*)(kvd::TTempElement** listA, kvd::TTempElement** drawing, kvd::TTempElement** listC,
                          const std::uint8_t* nameOrLanguage, std::uint16_t* flags);

// What tells a saved file from an untouched one: the options are written to
// a new file renamed over the old, so its inode and time change.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    long long mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    // A missing file stamps as all defaults, so it equals any other missing-file stamp, and a file
    // the dialog creates counts as saved.
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace

DxfOptionsResult RunDxfOptions(const std::string& hostDir, const std::string& language, bool interactive) {
    ::setenv("KVD_HOST_DIR", hostDir.c_str(), 1);
    EnsureQtApplication(interactive);
    bool lossy = false;
    const std::string name = kvd::Utf8ToCp1252(language, '?', &lossy);
    if (lossy || name.size() > 128) throw HostError("the language name must be at most 128 Windows-1252 characters");
    // Byte 0 holds the length and the characters follow: "English" gives 7 and seven bytes, and an
    // empty language gives length 0.
    std::uint8_t shortName[256] = {};
    shortName[0] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), shortName + 1);

    Library lib("KvdDxf");
    auto dxfOut = lib.Get<DxfOutFn>("DXFout");
    const std::string optionsFile = hostDir + "/KvdDxf.DEF";
    const FileStamp before = StampOf(optionsFile);
    // flags goes in as the dialog request and comes back carrying the work-plane bit that is read
    // below.
    std::uint16_t flags = kvd::kDxfOutDialog;
    kvd::TTempElement* none = nullptr;
    dxfOut(&none, &none, &none, shortName, &flags);

    kvd::uiproc::SharedState* state = kvd::uiproc::State();
    // state can be null; only a state that reports failure turns into an error.
    if (state && state->failed) throw HostError(std::string("automation script failed: ") + state->error);
    DxfOptionsResult r;
    r.saved = !(StampOf(optionsFile) == before);
    r.workPlaneOption = (flags & kvd::kDxfOutWorkPlaneOption) != 0;
    return r;
}

int CmdDxfOptions(const std::vector<std::string>& a) {
    std::string language, script, hostDir;
    bool interactive = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Takes the next argument as the option's value and moves i past it.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= a.size()) throw UsageError(a[i] + " needs a value");
            return a[++i];
        };
        if (a[i] == "--language") language = value();
        else if (a[i] == "--script") script = value();
        else if (a[i] == "--host-dir") hostDir = value();
        else if (a[i] == "--interactive") interactive = true;
        else throw UsageError("unknown option " + a[i]);
    }
    hostDir = ResolveHostDir(hostDir);
    if (!script.empty()) {
        const std::string text = ReadTextFile(script);
        // The Qt application exists before the script is installed; RunDxfOptions asks for it
        // again.
        EnsureQtApplication(interactive);
        if (!kvd::uiproc::InstallScript(QByteArray::fromStdString(text), script.c_str()))
            throw HostError("the automation state cannot be reached");
    }
    const DxfOptionsResult r = RunDxfOptions(hostDir, language, interactive);
    std::printf("%s: %s; work-plane option %s\n", (hostDir + "/KvdDxf.DEF").c_str(),
                r.saved ? "options saved" : "not saved (dialog cancelled)", r.workPlaneOption ? "on" : "off");
    // Exit status 1 tells a cancelled dialog apart from a save.
    return r.saved ? 0 : 1;
}

}  // namespace kvdhost
