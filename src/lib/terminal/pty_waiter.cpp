#include "terminal/pty_waiter.hpp"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace calvenor::terminal {
namespace {

// The session id in /proc/<pid>/stat (the field after pid, comm, state, ppid, pgrp).
pid_t session_of(const char* pid) {
  std::ifstream in(std::string("/proc/") + pid + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  const auto close_paren = line.rfind(')');
  if (close_paren == std::string::npos) return -1;
  char state = 0;
  long ppid = 0, pgrp = 0, session = 0;
  if (std::sscanf(line.c_str() + close_paren + 1, " %c %ld %ld %ld", &state, &ppid, &pgrp, &session) != 4) return -1;
  return pid_t(session);
}

}  // namespace

int signal_session(pid_t leader, int sig) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  int count = 0;
  while (dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const pid_t pid = pid_t(std::atol(e->d_name));
    if (pid == leader || session_of(e->d_name) != leader) continue;
    if (::kill(pid, sig) == 0) ++count;
  }
  ::closedir(proc);
  return count;
}

void wait_for_shell(pid_t shell, std::uint64_t session, TerminalEvents events) {
  // Waited for but not yet reaped: while the shell is a zombie its pid, and
  // so its session id, cannot be given to another process.
  siginfo_t info{};
  while (::waitid(P_PID, id_t(shell), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  std::puts("Shell process exited!");
  std::fflush(stdout);
  events.exit(session);

  // What the shell left running on its terminal ends with it, as programs
  // attached to a closed terminal do.
  if (signal_session(shell, SIGHUP) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    signal_session(shell, SIGKILL);
  }
  while (::waitpid(shell, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace calvenor::terminal
