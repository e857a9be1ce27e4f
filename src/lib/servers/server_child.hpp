#pragma once
// A started server: the leader of a session of its own, held as its pid and
// a pidfd. It is not reaped until it is stopped, so that while it is held
// its pid (and with it the session id its tree is found by) cannot be given
// to another process.
#include "framework/posix/unique_fd.hpp"

#include <sys/types.h>

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace calvenor::servers {

struct ServerCommand {
  std::string shell_text;  // a fixed text for /bin/sh -c; never user values
  std::string cwd;         // empty: ours
};

// Sees when one child ends, without reaping it; its own descriptor, so it
// outlives the child's record leaving the slot.
class ExitWatch {
 public:
  ExitWatch(pid_t pid, fw::posix::unique_fd fd) : pid_(pid), fd_(std::move(fd)) {}
  pid_t pid() const noexcept { return pid_; }
  // The wait status once the child has ended, waiting at most `timeout`.
  std::optional<int> ended(std::chrono::milliseconds timeout = {}) const;

 private:
  pid_t pid_;
  fw::posix::unique_fd fd_;
};

class ServerChild {
 public:
  ServerChild(pid_t pid, fw::posix::unique_fd pidfd) : pid_(pid), pidfd_(std::move(pidfd)) {}
  ServerChild(ServerChild&&) noexcept = default;
  ServerChild& operator=(ServerChild&&) noexcept = default;

  pid_t pid() const noexcept { return pid_; }
  int pidfd() const noexcept { return pidfd_.get(); }
  std::expected<ExitWatch, std::string> watch() const;

 private:
  pid_t pid_;
  fw::posix::unique_fd pidfd_;
};

// /bin/sh -c with the command's text, in a session of its own, our
// environment and standard input, its output and errors to /dev/null.
// The error is the system's message ("{message} (os error N)").
std::expected<ServerChild, std::string> start_server(const ServerCommand& command);

}  // namespace calvenor::servers
