#pragma once
// The processes a session leader started: the members of its session and
// their descendants that left it (a program that made a session of its own).
#include <sys/types.h>

#include <vector>

namespace fw::posix {

struct TreeScope {
  bool leader = true;       // the leader itself
  bool descendants = true;  // descendants of members that left the session
};

// Living processes (zombies left out) of the session led by `leader`, read
// from /proc.
std::vector<pid_t> session_tree(pid_t leader, TreeScope scope);

// Sends `sig` to each process of session_tree; returns how many took it.
int signal_session_tree(pid_t leader, int sig, TreeScope scope);

}  // namespace fw::posix
