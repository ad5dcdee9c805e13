#include "ui/clock.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "ui/application.h"
#include "ui/timer_scheduler.h"

namespace kvd::ui {

std::int64_t SteadyClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
SteadyClock& Steady() {
    static SteadyClock c;
    return c;
}
Clock*& Installed() {
    static Clock* c = nullptr;
    return c;
}
// Batch programs that drive the dialogs with nobody watching set
// KVD_UI_MANUAL_CLOCK=1: time then moves only when a script advances it, so
// waiting for a timer costs nothing. Read once, at the first use.
Clock& Default() {
    static ManualClock manual;
    static const bool useManual = [] {
        const char* v = std::getenv("KVD_UI_MANUAL_CLOCK");
        return v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0);
    }();
    return useManual ? static_cast<Clock&>(manual) : Steady();
}
}  // namespace

Clock& CurrentClock() { return Installed() ? *Installed() : Default(); }

void InstallClock(Clock* clock) {
    Installed() = clock;
    TimerScheduler::Instance().ClockChanged();
}

void ManualClock::Advance(std::int64_t ms) { TimerScheduler::Instance().Advance(*this, ms); }

ScopedManualClock::ScopedManualClock(std::int64_t startMs) : clock_(startMs), previous_(Installed()) {
    InstallClock(&clock_);
}

ScopedManualClock::~ScopedManualClock() { InstallClock(previous_); }

void LetTimePass(std::int64_t ms) {
    Clock& c = CurrentClock();
    if (c.IsManual()) {
        static_cast<ManualClock&>(c).Advance(ms);
        ProcessMessages();
        return;
    }
    if (ms <= 0) {
        ProcessMessages();
        return;
    }
    Application::Instance();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace kvd::ui
