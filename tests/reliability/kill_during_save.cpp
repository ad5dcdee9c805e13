#include "kill_during_save.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <thread>

namespace reliability {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void RunChild(const SaveAction& action) {
    for (const std::string& v : action.environment) ::putenv(const_cast<char*>(v.c_str()));
    if (action.inProcess) {
        int status = 0;
        try {
            action.inProcess();
        } catch (...) {
            status = 1;
        }
        // _exit: no exit handlers, no leak check of a process cut from its parent.
        ::_exit(status);
    }
    std::vector<char*> argv;
    for (const std::string& a : action.command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child's output would only clutter the test log.
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, __WALL) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    return status;
}

RunResult Finished(int status, Clock::time_point start) {
    RunResult r;
    r.microseconds = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    if (WIFSIGNALED(status)) {
        r.killed = WTERMSIG(status) == SIGKILL;
        r.exitStatus = 128 + WTERMSIG(status);
    } else {
        r.exitStatus = WEXITSTATUS(status);
    }
    return r;
}

// Whether a system call about to run (x86-64 numbering) changes a file.
bool ChangesFiles(const user_regs_struct& regs) {
    const long nr = static_cast<long>(regs.orig_rax);
    const long fd = static_cast<long>(regs.rdi);
    switch (nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2:
        return fd > 2;  // standard output and error are not files of the save
    case SYS_open:
        return (regs.rsi & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
    case SYS_openat:
        return (regs.rdx & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
    case SYS_creat:
    case SYS_rename:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlink:
    case SYS_unlinkat:
    case SYS_link:
    case SYS_linkat:
    case SYS_truncate:
    case SYS_ftruncate:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_copy_file_range:
    case SYS_sendfile:
        return true;
    default:
        return false;
    }
}

// Runs the action under ptrace; kills it at the entry of the killAt-th
// file change (never when killAt is 0). Returns the result and the number of
// changes seen.
RunResult Trace(const SaveAction& action, int killAt, int* changesSeen) {
    const Clock::time_point start = Clock::now();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        RunChild(action);
    }
    int status = WaitFor(pid);
    if (!WIFSTOPPED(status)) return Finished(status, start);
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    bool inSyscall = false;
    int changes = 0;
    for (;;) {
        status = WaitFor(pid);
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        int deliver = 0;
        const int sig = WSTOPSIG(status);
        if (sig == (SIGTRAP | 0x80)) {
            if (!inSyscall) {
                user_regs_struct regs{};
                if (::ptrace(PTRACE_GETREGS, pid, nullptr, &regs) == 0 && ChangesFiles(regs) &&
                    ++changes == killAt) {
                    ::kill(pid, SIGKILL);
                    ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
                    do status = WaitFor(pid);
                    while (!WIFEXITED(status) && !WIFSIGNALED(status));
                    break;
                }
            }
            inSyscall = !inSyscall;
        } else if ((status >> 16) == PTRACE_EVENT_EXEC) {
            // the exec event stop sits between the entry and exit of execve
        } else {
            deliver = sig;  // a signal for the child: pass it on
        }
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
    }
    if (changesSeen) *changesSeen = changes;
    return Finished(status, start);
}

}  // namespace

RunResult RunToEnd(const SaveAction& action) {
    const Clock::time_point start = Clock::now();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) RunChild(action);
    return Finished(WaitFor(pid), start);
}

int CountFileChanges(const SaveAction& action) {
    int changes = 0;
    RunResult r = Trace(action, 0, &changes);
    if (r.exitStatus != 0) throw std::runtime_error("the save failed under the tracer");
    return changes;
}

RunResult KillBeforeChange(const SaveAction& action, int n) { return Trace(action, n, nullptr); }

RunResult KillAfter(const SaveAction& action, long microseconds) {
    const Clock::time_point start = Clock::now();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) RunChild(action);
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    ::kill(pid, SIGKILL);  // the child is not reaped yet, so its id is still its own
    return Finished(WaitFor(pid), start);
}

}  // namespace reliability
