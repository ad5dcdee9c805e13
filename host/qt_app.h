// The one QApplication of kvdhost, which the libraries' dialogs share.
#pragma once

namespace kvdhost {

// Creates the application on first use. Headless (offscreen, nothing waits
// for a person, the toolkit layer's timers on its manual clock) unless
// `interactive` and a display is there.
void EnsureQtApplication(bool interactive);

// True when windows can be shown: $DISPLAY or $WAYLAND_DISPLAY is set, or
// $QT_QPA_PLATFORM names a platform (offscreen counts: it takes screenshots).
bool HasDisplay();

// Throws HostError "no display (set DISPLAY or use the headless commands)"
// when HasDisplay() is false.
void RequireDisplay();

}  // namespace kvdhost
