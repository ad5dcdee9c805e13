#include "host/qt_app.h"

#include <QApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/errors.h"

namespace kvdhost {

namespace {
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

bool HasDisplay() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"); }

void RequireDisplay() {
    if (!HasDisplay()) throw HostError("no display (set DISPLAY or use the headless commands)");
}

void EnsureQtApplication(bool interactive) {
    if (QCoreApplication::instance()) return;
    const bool display = Set("DISPLAY") || Set("WAYLAND_DISPLAY");
    if (!interactive || !display) {
        if (!Set("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("KVD_UI_NONINTERACTIVE", "1", 1);
    }
    // Nobody watches a headless run: the dialogs' timers go by the script's
    // "advance" instead of the wall clock, so a batch never waits for them.
    if (!interactive) ::setenv("KVD_UI_MANUAL_CLOCK", "1", 1);
    if (!Set("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime folder; make the usual one rather than warn on every run.
        std::string dir = "/tmp/runtime-" + std::to_string(::getuid());
        ::mkdir(dir.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    static int argc = 1;
    static char name[] = "kvdhost";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends, as the host's does
}

}  // namespace kvdhost
