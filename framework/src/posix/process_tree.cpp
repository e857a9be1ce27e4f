#include "framework/posix/process_tree.hpp"

#include "framework/posix/unique_fd.hpp"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>

namespace fw::posix {
namespace {

struct ProcEntry {
  pid_t ppid = 0;
  pid_t session = 0;
  bool zombie = false;
};

// /proc/<pid>/stat: pid (comm) state ppid pgrp session ...
bool read_stat(const char* pid, ProcEntry& out) {
  std::ifstream in(std::string("/proc/") + pid + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const auto close_paren = line.rfind(')');
  if (close_paren == std::string::npos) return false;
  char state = 0;
  long ppid = 0, pgrp = 0, session = 0;
  if (std::sscanf(line.c_str() + close_paren + 1, " %c %ld %ld %ld", &state, &ppid, &pgrp, &session) != 4)
    return false;
  out = {pid_t(ppid), pid_t(session), state == 'Z' || state == 'X'};
  return true;
}

}  // namespace

std::vector<pid_t> session_tree(pid_t leader, TreeScope scope) {
  std::unordered_map<pid_t, ProcEntry> all;
  unique_dir proc(::opendir("/proc"));
  if (!proc) return {};
  while (dirent* e = ::readdir(proc.get())) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    ProcEntry entry;
    if (read_stat(e->d_name, entry)) all.emplace(pid_t(std::atol(e->d_name)), entry);
  }
  // In the tree: the session's members, and whoever descends from one.
  std::unordered_map<pid_t, bool> in_tree;
  auto belongs = [&](auto&& self, pid_t pid, int depth) -> bool {
    if (auto it = in_tree.find(pid); it != in_tree.end()) return it->second;
    auto it = all.find(pid);
    bool yes = false;
    if (it != all.end() && depth < 4096)
      yes = it->second.session == leader || pid == leader ||
            (scope.descendants && it->second.ppid > 1 && it->second.ppid != pid &&
             self(self, it->second.ppid, depth + 1));
    in_tree[pid] = yes;
    return yes;
  };
  std::vector<pid_t> out;
  for (const auto& [pid, entry] : all) {
    if (entry.zombie || (pid == leader && !scope.leader)) continue;
    if (belongs(belongs, pid, 0)) out.push_back(pid);
  }
  return out;
}

int signal_session_tree(pid_t leader, int sig, TreeScope scope) {
  // A process forked while /proc is read can be missed by the read, and once
  // its parent dies it is adopted and no longer shows as a descendant. So the
  // tree is stopped first, read again until no new process turns up (a
  // stopped process cannot fork), then signalled and let go on.
  std::vector<pid_t> held;
  for (int round = 0; round < 64; ++round) {
    bool grew = false;
    for (pid_t pid : session_tree(leader, scope))
      if (std::ranges::find(held, pid) == held.end() && ::kill(pid, SIGSTOP) == 0) {
        held.push_back(pid);
        grew = true;
      }
    if (!grew) break;
  }
  int count = 0;
  for (pid_t pid : held)
    if (::kill(pid, sig) == 0) ++count;
  if (sig != SIGKILL)
    for (pid_t pid : held) ::kill(pid, SIGCONT);
  return count;
}

}  // namespace fw::posix
