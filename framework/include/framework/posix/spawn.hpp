#pragma once
// Starting a program as the leader of a session (and process group) of its
// own, so that it and everything it starts can be found and stopped together.
#include <sys/types.h>

#include <expected>
#include <string>
#include <vector>

namespace fw::posix {

struct SessionSpawn {
  std::string path;               // the program file, exec'd as it is (no PATH search)
  std::vector<std::string> argv;  // argv[0] included
  std::vector<std::string> env;   // the whole environment
  std::string cwd;                // empty: ours
  bool cwd_required = true;       // false: a folder that cannot be entered is ignored
  int tty = -1;                   // >= 0: the controlling terminal, also 0, 1 and 2
  int stdout_fd = -1;             // >= 0: the child's 1 (and 2 with stderr_fd)
  int stderr_fd = -1;
};

struct SpawnFailure {
  int error = 0;          // errno
  bool in_child = false;  // false: before the fork (pipe, fork itself)
};

// The child has the default signal dispositions, an empty mask and none of
// our other descriptors. A failure inside the child (setsid, the terminal,
// chdir, exec) is reported and the child reaped before this returns.
std::expected<pid_t, SpawnFailure> spawn_session(const SessionSpawn& spec);

// The environment of this process, as "NAME=value" lines.
std::vector<std::string> current_environment();

}  // namespace fw::posix
