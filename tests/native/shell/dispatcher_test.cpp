// The command table and its argument errors, through the framework's dispatcher.
#include "shell/commands.hpp"
#include "shell/lifecycle.hpp"
#include "shell/states.hpp"

#include <gtest/gtest.h>

#include "call_probe.hpp"

#include <chrono>

namespace {

using fw::json;
using namespace calvenor::shell;

using Probe = fw::testing::CallProbe;

// Builds an app with the state objects the commands look up and the real command table. Each test
// makes its own, so a slot filled or a lock broken in one test does not reach another.
std::unique_ptr<fw::App> make_app() {
  fw::Builder b;
  b.manage<MacFileBuffer>()
      .manage<InitialFile>()
      .manage<SecondInstanceFile>()
      .manage<TerminalState>()
      .manage<OpenCodeProcess>()
      .manage<SillyTavernProcess>()
      .invoke_handler(fw::command_handler(commands()));
  // The arguments are a writable array ended by a null pointer, the shape main() receives, with a
  // count of 1 for the program name alone.
  char arg0[] = "calvenor2";
  char* argv[] = {arg0, nullptr};
  auto app = b.build(fw::Context{}, 1, argv);
  EXPECT_TRUE(app.has_value());
  return std::move(*app);
}

TEST(Dispatcher, NamesMatchWholeAndCaseSensitive) {
  auto app = make_app();
  // Near misses of "read_file": a plural, other capitals, a blank after or before, nothing at all,
  // and a plugin prefix. For each of them dispatch returns false and leaves the probe without an
  // answer.
  for (const char* name : {"read_files", "Read_File", "read_file ", " read_file", "", "plugin:fs|read_file"}) {
    Probe p;
    EXPECT_FALSE(fw::dispatch(*app, commands(), p.make(name, json::object()))) << name;
    EXPECT_EQ(p.count(), 0u) << "the framework answers not-found, not the dispatcher";
  }
}

// One call with bad arguments and the complete error text it must give, compared character for
// character.
struct ArgCase {
  const char* command;
  json args;
  std::string expected;
};

class ArgumentErrors : public ::testing::TestWithParam<ArgCase> {};

TEST_P(ArgumentErrors, AnswerTheFirstFailingArgumentWithItsReason) {
  auto app = make_app();
  Probe p;
  const auto& c = GetParam();
  // Dispatch returns true because the command name was found; the bad argument is reported through
  // the probe's answer instead.
  ASSERT_TRUE(fw::dispatch(*app, commands(), p.make(c.command, c.args)));
  auto a = p.wait();
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.text, c.expected);
}

// Only one argument is reported, in the command's own order. write_file with both content and
// encoding of a wrong type names content, and export_with_pandoc names the missing sourceContent
// although the outputPath it was given is a number. Null for a required text is a wrong type, not
// a missing key, while a null or absent coverPath passes and the check moves on to sections. The
// numbers sit just outside their range: 65536 and -1 for u16, 256 for u8.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentErrors,
    ::testing::Values(
        ArgCase{"read_file", json::object(),
                "invalid args `path` for command `read_file`: command read_file missing required key path"},
        ArgCase{"write_file", json::object(),
                "invalid args `path` for command `write_file`: command write_file missing required key path"},
        ArgCase{"write_file", {{"path", "/tmp/x"}, {"encoding", "UTF-8"}},
                "invalid args `content` for command `write_file`: command write_file missing required key content"},
        ArgCase{"read_file", {{"path", 5}},
                "invalid args `path` for command `read_file`: invalid type: integer `5`, expected a string"},
        ArgCase{"read_file", {{"path", nullptr}},
                "invalid args `path` for command `read_file`: invalid type: null, expected a string"},
        ArgCase{"resize_pty", {{"rows", 65536}, {"cols", 80}},
                "invalid args `rows` for command `resize_pty`: invalid value: integer `65536`, expected u16"},
        ArgCase{"resize_pty", {{"rows", -1}, {"cols", 80}},
                "invalid args `rows` for command `resize_pty`: invalid value: integer `-1`, expected u16"},
        ArgCase{"resize_pty", {{"rows", 24}, {"cols", 1.5}},
                "invalid args `cols` for command `resize_pty`: invalid type: floating point `1.5`, expected u16"},
        ArgCase{"set_simple_fullscreen", {{"enable", "true"}},
                "invalid args `enable` for command `set_simple_fullscreen`: invalid type: string \"true\", expected a "
                "boolean"},
        ArgCase{"force_save_file", {{"path", "/tmp/x"}, {"content", {1, 256}}},
                "invalid args `content` for command `force_save_file`: invalid value: integer `256`, expected u8"},
        ArgCase{"force_save_file", {{"path", "/tmp/x"}, {"content", "abc"}},
                "invalid args `content` for command `force_save_file`: invalid type: string \"abc\", expected a "
                "sequence"},
        ArgCase{"export_epub", {{"path", "/tmp/b.epub"}, {"title", "t"}},
                "invalid args `author` for command `export_epub`: command export_epub missing required key author"},
        ArgCase{"export_epub",
                {{"path", "/tmp/b.epub"}, {"title", "t"}, {"author", "a"}, {"coverPath", 3}, {"sections", json::array()}},
                "invalid args `coverPath` for command `export_epub`: invalid type: integer `3`, expected a string"},
        ArgCase{"export_epub", {{"path", "/tmp/b.epub"}, {"title", "t"}, {"author", "a"}, {"coverPath", nullptr}},
                "invalid args `sections` for command `export_epub`: command export_epub missing required key sections"},
        ArgCase{"export_epub",
                {{"path", "/tmp/b.epub"}, {"title", "t"}, {"author", "a"}, {"sections", {{"t", "c", "x"}}}},
                "invalid args `sections` for command `export_epub`: invalid length 3, expected fewer elements in array"},
        ArgCase{"export_with_pandoc", {{"outputPath", 1}, {"isVertical", "no"}},
                "invalid args `sourceContent` for command `export_with_pandoc`: command export_with_pandoc missing "
                "required key sourceContent"},
        ArgCase{"write_file", {{"path", "/tmp/x"}, {"content", 1}, {"encoding", 2}},
                "invalid args `content` for command `write_file`: invalid type: integer `1`, expected a string"},
        ArgCase{"read_file", json::binary({1, 2, 3}),
                "invalid args `path` for command `read_file`: command read_file expected a value for key path but the "
                "IPC call used a bytes payload"}));

// The command may still fail for other reasons, such as nothing to open at that place, so only the
// argument error is ruled out and the outcome itself is not checked.
TEST(Dispatcher, OptionalTextTakesNullOrAbsence) {
  auto app = make_app();
  for (json args : {json::object(), json{{"stPathSetting", nullptr}}}) {
    Probe p;
    ASSERT_TRUE(fw::dispatch(*app, commands(), p.make("open_silly_tavern", args)));
    auto a = p.wait();
    EXPECT_EQ(a.text.find("invalid args"), std::string::npos) << a.text;
  }
}

TEST(Dispatcher, HandOffSlotsGiveTheirPathOnce) {
  auto app = make_app();
  **app->state<InitialFile>().path.lock() = "/home/u/novel.txt";
  std::vector<std::string> seen;
  // The first call takes the path out of the slot, so the second finds it empty and answers null.
  // The extra key is not declared by the command and must not cause an error.
  for (int i = 0; i < 2; ++i) {
    Probe p;
    ASSERT_TRUE(fw::dispatch(*app, commands(), p.make("get_initial_file", {{"extra", 1}})));
    auto a = p.wait();
    EXPECT_TRUE(a.ok);
    seen.push_back(a.text);
  }
  // Answers are JSON text, which is why the path is expected inside quotes.
  EXPECT_EQ(seen, (std::vector<std::string>{"\"/home/u/novel.txt\"", "null"}));
}

// A broken lock must come back as an ordinary failed answer with the fixed text kBrokenLock, so
// that the caller is not left waiting.
TEST(Dispatcher, BrokenStateLockIsFatalToTheCommand) {
  auto app = make_app();
  app->state<SecondInstanceFile>().path.break_lock();
  Probe p;
  ASSERT_TRUE(fw::dispatch(*app, commands(), p.make("get_second_instance_file", json::object())));
  auto a = p.wait();
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.text, kBrokenLock);
}

TEST(Dispatcher, ManyTasksAreEachAnsweredOnce) {
  auto app = make_app();
  constexpr int n = 1000;
  // Each probe is held by pointer so that it keeps its address when the vector grows while earlier
  // calls may still be on their way to it.
  std::vector<std::unique_ptr<Probe>> probes;
  for (int i = 0; i < n; ++i) {
    probes.push_back(std::make_unique<Probe>());
    // Without a path the call ends in an argument error, so the thousand tasks touch no file.
    fw::dispatch(*app, commands(), probes.back()->make("read_file", json::object()));
  }
  for (auto& p : probes) p->wait();
  // Every probe has one answer by now. The pause gives a wrong second answer time to arrive before
  // the counts are read.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (auto& p : probes) EXPECT_EQ(p->count(), 1u);
}

TEST(SecondLaunch, ArgumentListIsPrintedQuotedAndEscaped) {
  EXPECT_EQ(debug_list({"/usr/bin/calvenor2"}), R"(["/usr/bin/calvenor2"])");
  EXPECT_EQ(debug_list({"a b", "say \"hi\"", "C:\\x", "tab\there\n", "\x1b", "日本語.txt"}),
            R"(["a b", "say \"hi\"", "C:\\x", "tab\there\n", "\u{1b}", "日本語.txt"])");
}

}  // namespace
