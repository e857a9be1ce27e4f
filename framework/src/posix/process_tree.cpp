#include "framework/posix/process_tree.hpp"

#include "framework/posix/unique_fd.hpp"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unordered_map>

namespace fw::posix {
namespace {

struct ProcEntry {
  pid_t ppid = 0;
  pid_t session = 0;
  char state = 0;
  bool zombie() const { return state == 'Z' || state == 'X'; }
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
  out = {pid_t(ppid), pid_t(session), state};
  return true;
}

// A stop is only sent by kill(): a process in the middle of a fork finishes
// it first, and its child shows in /proc only then. Once the parent shows as
// stopped (or gone) the child is there to be read. Bounded, since a process
// in an uninterruptible wait takes the stop only when the wait ends.
void wait_stopped(const std::vector<pid_t>& pids, std::chrono::steady_clock::time_point until) {
  for (pid_t pid : pids) {
    const auto name = std::to_string(pid);
    ProcEntry entry;
    while (read_stat(name.c_str(), entry) && entry.state != 'T' && entry.state != 't' && !entry.zombie() &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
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
    if (entry.zombie() || (pid == leader && !scope.leader)) continue;
    if (belongs(belongs, pid, 0)) out.push_back(pid);
  }
  return out;
}

int signal_session_tree(pid_t leader, int sig, TreeScope scope) {
  // A process forked while /proc is read can be missed by the read, and once
  // its parent dies it is adopted and no longer shows as a descendant. So the
  // tree is stopped first, read again until no new process turns up (a
  // stopped process cannot fork), then signalled and let go on.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  std::vector<pid_t> held;
  for (int round = 0; round < 64; ++round) {
    const auto before = held.size();
    for (pid_t pid : session_tree(leader, scope))
      if (std::ranges::find(held, pid) == held.end() && ::kill(pid, SIGSTOP) == 0) held.push_back(pid);
    if (held.size() == before) break;
    wait_stopped({held.begin() + std::ptrdiff_t(before), held.end()}, until);
  }
  int count = 0;
  for (pid_t pid : held)
    if (::kill(pid, sig) == 0) ++count;
  if (sig != SIGKILL)
    for (pid_t pid : held) ::kill(pid, SIGCONT);
  return count;
}

}  // namespace fw::posix
