// Cutting a save short: the saving code runs in a child process that is
// killed with SIGKILL either just before its n-th change to the file system
// (the child runs under ptrace, which stops it at every system call) or
// after a chosen number of microseconds. Nothing is preloaded or patched: the
// saving code runs exactly as it does in the product.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace reliability {

// What the child runs: a function of this program (the child leaves with
// _exit(0) after it, or _exit(1) when it throws), or else a command line.
struct SaveAction {
    std::function<void()> inProcess;
    std::vector<std::string> command;      // argv; command[0] is a path
    std::vector<std::string> environment;  // NAME=VALUE added for the child
};

struct RunResult {
    bool killed = false;  // the child was killed before it ended by itself
    int exitStatus = -1;  // when it ended by itself
    long microseconds = 0;
};

// Runs the action to its end.
RunResult RunToEnd(const SaveAction& action);

// The system calls that change files (writes to descriptors above 2,
// opening for writing, renames, unlinks, truncation, syncs) the action makes
// when it runs to its end under the tracer.
int CountFileChanges(const SaveAction& action);

// Runs the action under the tracer and kills it as it enters its n-th
// file-changing system call (1-based), before that call has any effect.
// When the action makes fewer changes it runs to its end (killed = false).
RunResult KillBeforeChange(const SaveAction& action, int n);

// Runs the action and kills it after `microseconds` (killed = false when it
// had already ended).
RunResult KillAfter(const SaveAction& action, long microseconds);

}  // namespace reliability
