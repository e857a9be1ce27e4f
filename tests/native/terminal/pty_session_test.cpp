// A real bash on a real pseudo-terminal, driven through the commands.
#include "terminal/pty_commands.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace calvenor::terminal;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// U+FFFD in UTF-8, the character a decoder puts in place of bytes it cannot read.
const std::string kFffd = "\xEF\xBF\xBD";

// What the session's threads sent, acknowledged as a page would when `ack`
// is on. Shared with the threads, which may outlive a test.
class Recorder : public std::enable_shared_from_this<Recorder> {
 public:
  explicit Recorder(std::shared_ptr<TerminalState> state) : state_(std::move(state)) {}

  // Each callback owns a share of the recorder, and the recorder owns a share of the state, so
  // both live as long as a session thread can still call back. The recorder must already belong to
  // a shared_ptr, or shared_from_this throws.
  TerminalEvents events() {
    return {.data =
                [self = shared_from_this()](std::uint64_t s, std::string text) { self->on_data(s, std::move(text)); },
            .exit = [self = shared_from_this()](std::uint64_t s) { self->on_exit(s); }};
  }
  void on_data(std::uint64_t s, std::string text) {
    bool ack;
    {
      std::lock_guard g(m_);
      chunks_.push_back({s, std::move(text)});
      // The flag is copied under the lock but ack_pty is called after its release, so the recorder
      // never holds its own mutex while it enters the terminal code.
      ack = ack_;
    }
    if (ack) ack_pty(*state_, s);
  }
  void on_exit(std::uint64_t s) {
    std::lock_guard g(m_);
    exits_.push_back(s);
  }

  void set_ack(bool on) {
    std::lock_guard g(m_);
    ack_ = on;
  }
  std::string text(std::uint64_t session) {
    std::lock_guard g(m_);
    std::string out;
    for (auto& [s, t] : chunks_)
      if (s == session) out += t;
    return out;
  }
  std::size_t chunk_count(std::uint64_t session) {
    std::lock_guard g(m_);
    std::size_t n = 0;
    for (auto& c : chunks_) n += c.first == session;
    return n;
  }
  std::vector<std::uint64_t> exits() {
    std::lock_guard g(m_);
    return exits_;
  }
  // Polls every 20 ms and asks one last time after the deadline. The condition runs without m_
  // held, because conditions call text() or exits(), which lock that non-recursive mutex
  // themselves.
  bool wait(const std::function<bool()>& ok, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (ok()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return ok();
  }
  bool wait_text(std::uint64_t session, const std::string& needle, std::chrono::milliseconds timeout = 10s) {
    return wait([&] { return text(session).find(needle) != std::string::npos; }, timeout);
  }

 private:
  std::shared_ptr<TerminalState> state_;
  std::mutex m_;
  std::vector<std::pair<std::uint64_t, std::string>> chunks_;
  std::vector<std::uint64_t> exits_;
  bool ack_ = true;
};

// A zombie counts as gone unless this process is its parent, for then the session should have
// reaped it. In a stat line such as "123 (bash) Z 77 ..." p is the last ')', the state stands at p
// + 2 and the parent's number follows the blank at p + 3. Searching from the right copes with a
// ')' inside the program name.
bool process_gone(pid_t pid) {
  if (::kill(pid, 0) != 0) return true;
  // Reparented leftovers may linger as zombies of an init that does not reap.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  auto p = line.rfind(')');
  return p != std::string::npos && line.size() > p + 2 && line[p + 2] == 'Z' &&
         line.find(" " + std::to_string(::getpid()) + " ") != p + 3;
}

// Waits up to about 5 seconds, 250 steps of 20 ms, since a process ends some time after its
// terminal does.
bool wait_gone(pid_t pid) {
  for (int i = 0; i < 250 && !process_gone(pid); ++i) std::this_thread::sleep_for(20ms);
  return process_gone(pid);
}

class PtySession : public ::testing::Test {
 protected:
  // A fresh folder as HOME keeps the user's own bash start-up files out of the tests.
  void SetUp() override {
    char tmpl[] = "/tmp/calvenor-pty-XXXXXX";
    home_ = ::mkdtemp(tmpl);
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("PS1", "$ ", 1);
  }
  void TearDown() override {
    // Ends the last shell as a new session would, and waits for its end.
    state_->writer->lock().value()->reset();
    state_->master->lock().value()->reset();
    // Waits for the exit of every session started, so the folder is removed only after its shells
    // had time to end.
    for (auto s : started_) rec_->wait([&] {
        auto e = rec_->exits();
        return std::find(e.begin(), e.end(), s) != e.end();
      });
    fs::remove_all(home_);
  }

  // Returns the session's number, or 0 after recording a failure. Only sessions that did start are
  // remembered for TearDown to wait for.
  std::uint64_t start(TerminalSize size = {24, 80}, std::optional<std::string> cwd = std::nullopt) {
    auto r = init_pty(*state_, rec_->events(), size, std::string("/bin/bash"), cwd);
    EXPECT_TRUE(r.has_value()) << r.error();
    if (r) started_.push_back(r->get<std::uint64_t>());
    return r ? r->get<std::uint64_t>() : 0;
  }
  void type(std::string_view keys) { EXPECT_EQ(write_pty(*state_, keys), fw::json(nullptr)); }
  // A value the shell prints between markers, e.g. "<pid=123>"; the commands
  // typed write the marker as "<"pid= so that their echo does not match.
  std::string printed(std::uint64_t session, const std::string& name) {
    // The match points into t, so t lives outside the lambda to keep it valid after the wait. If
    // the marker never appears, m is empty and the result is an empty string.
    std::smatch m;
    std::string t;
    rec_->wait([&] {
      t = rec_->text(session);
      return std::regex_search(t, m, std::regex("<" + name + "=([^>]*)>"));
    });
    return m.size() > 1 ? m[1].str() : "";
  }

  std::string home_;
  std::shared_ptr<TerminalState> state_ = std::make_shared<TerminalState>();
  std::shared_ptr<Recorder> rec_ = std::make_shared<Recorder>(state_);
  std::vector<std::uint64_t> started_;
};

TEST_F(PtySession, RunsTheShellInTheFolderWithTheTerminalTypeAndFollowsResizes) {
  const auto s = start({24, 80}, home_);
  type("echo こんにちは; tput cols; echo \"<\"t=\"$TERM $COLORTERM>\" \"<\"pwd=\"$PWD>\"\n");
  // The terminal turns each newline into "\r\n". The echoed command has "; " after the greeting,
  // so only real output matches.
  EXPECT_TRUE(rec_->wait_text(s, "こんにちは\r\n80\r\n")) << rec_->text(s);
  EXPECT_EQ(printed(s, "t"), "xterm-256color truecolor");
  EXPECT_EQ(printed(s, "pwd"), home_);
  EXPECT_EQ(resize_pty(*state_, 30, 123), fw::json(nullptr));
  type("tput cols lines\n");
  // resize_pty takes rows before columns, while the command prints columns first.
  EXPECT_TRUE(rec_->wait_text(s, "123\r\n30\r\n")) << rec_->text(s);
  EXPECT_EQ(rec_->text(s).find(kFffd), std::string::npos);
}

TEST_F(PtySession, ACharacterSplitBetweenTwoReadsArrivesWhole) {
  const auto s = start();
  // The pause puts the two halves of こ into separate reads.
  type("printf '<''x=\\xe3\\x81'; sleep 0.3; printf '\\x93>\\n'\n");
  // The bytes E3 81 come first and 93 after the pause; decoded separately they would show as
  // U+FFFD.
  EXPECT_EQ(printed(s, "x"), "こ");
  EXPECT_EQ(rec_->text(s).find(kFffd), std::string::npos);
}

TEST_F(PtySession, AReplacedSessionsEventsCarryItsOwnNumber) {
  const auto first = start();
  type("echo \"<\"pid=$$\">\"\n");
  const pid_t old_shell = std::stoi(printed(first, "pid"));
  const auto second = start();
  EXPECT_GT(second, first);
  // Comparing the whole list also shows that the first session ended just once and the second is
  // still running.
  EXPECT_TRUE(rec_->wait([&] { return rec_->exits() == std::vector<std::uint64_t>{first}; })) << rec_->exits().size();
  EXPECT_TRUE(wait_gone(old_shell));
  type("echo \"<\"n=second\">\"\n");
  EXPECT_EQ(printed(second, "n"), "second");
  EXPECT_EQ(rec_->text(first).find("<n=second>"), std::string::npos);
  // An acknowledgement for the old session is no credit for the new one.
  EXPECT_EQ(ack_pty(*state_, first), fw::json(nullptr));
  EXPECT_EQ(rec_->exits(), std::vector<std::uint64_t>{first});
}

TEST_F(PtySession, AnExitedShellIsReapedAndWhatItLeftRunningEnds) {
  const auto s = start();
  type("sleep 1000 & echo \"<\"job=$!\">\" \"<\"pid=$$\">\"\n");
  // $! is the background job and $$ the shell itself; both are read before the exit that should
  // end them.
  const pid_t job = std::stoi(printed(s, "job"));
  const pid_t shell = std::stoi(printed(s, "pid"));
  type("exit\n");
  EXPECT_TRUE(rec_->wait([&] { return rec_->exits() == std::vector<std::uint64_t>{s}; }));
  EXPECT_TRUE(wait_gone(shell)) << "the shell is left as a zombie";
  EXPECT_TRUE(wait_gone(job)) << "the background job outlived its terminal";
  // The session's slots stay until the next start; writing there is harmless.
  EXPECT_EQ(write_pty(*state_, "echo hi\n"), fw::json(nullptr));
  EXPECT_EQ(resize_pty(*state_, 10, 10), fw::json(nullptr));
}

TEST_F(PtySession, WithoutASessionTheCommandsDoNothingAndAnswerNull) {
  EXPECT_EQ(write_pty(*state_, "ls\n"), fw::json(nullptr));
  EXPECT_EQ(resize_pty(*state_, 1, 1), fw::json(nullptr));
  EXPECT_EQ(ack_pty(*state_, 1), fw::json(nullptr));
}

TEST_F(PtySession, AShellThatCannotStartIsReportedAndLeavesBothSlotsEmpty) {
  // Fills both slots first, so the checks below show that a failed start empties them.
  start();
  // "bash -l" is taken as one program name and not split into arguments, so it fails like a
  // missing file.
  for (const std::string bad : {"/no/such/shell", "bash -l", "   "}) {
    auto r = init_pty(*state_, rec_->events(), {24, 80}, bad, home_);
    ASSERT_FALSE(r.has_value()) << bad;
    EXPECT_EQ(r.error(), "execve `\"" + bad + "\"` in cwd `Some(\"" + home_ +
                             "\")` failed: No such file or directory (os error 2)");
    EXPECT_FALSE(state_->writer->lock().value()->has_value());
    EXPECT_FALSE(state_->master->lock().value()->has_value());
  }
}

TEST_F(PtySession, AFolderThatDoesNotExistStartsTheShellAtHome) {
  const auto s = start({24, 80}, home_ + "/missing");
  type("echo \"<\"pwd=$PWD\">\"\n");
  EXPECT_EQ(printed(s, "pwd"), home_);
}

TEST_F(PtySession, OutputWaitsForThePageToCatchUp) {
  rec_->set_ack(false);
  const auto s = start();
  type("head -c 8000000 /dev/zero | tr '\\0' x; echo '<''done=1>'\n");
  std::this_thread::sleep_for(300ms);
  // With no acknowledgements the session may send at most kWindow chunks and must then hold back
  // the rest of the 8,000,000 bytes.
  EXPECT_LE(rec_->chunk_count(s), std::size_t(OutputGate::kWindow));
  rec_->set_ack(true);
  // Makes up for the chunks that came in unacknowledged; later ones are acknowledged by the
  // recorder as they arrive.
  for (std::size_t i = 0; i < OutputGate::kWindow; ++i) ack_pty(*state_, s);
  EXPECT_EQ(printed(s, "done"), "1");
  const auto t = rec_->text(s);
  // At least, not exactly: the echoed command line contains an x of its own.
  EXPECT_GE(std::count(t.begin(), t.end(), 'x'), 8000000);
}

}  // namespace
