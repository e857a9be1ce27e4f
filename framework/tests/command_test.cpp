// The dispatcher over a table of rows: arguments in order, the shapes of
// results, and an answer for every call, also when the handler throws.
#include "framework/command.hpp"

#include <gtest/gtest.h>

#include "call_probe.hpp"

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>

namespace fw {
namespace {

using fw::testing::Answered;
using Probe = fw::testing::CallProbe;

// The argument vector is built as `main` would get it: writable strings, and a closing null
// pointer that the count of 1 leaves out.
std::unique_ptr<App> make_app() {
  char arg0[] = "fw-test";
  char* argv[] = {arg0, nullptr};
  auto app = Builder().build(Context{}, 1, argv);
  EXPECT_TRUE(app.has_value());
  return std::move(*app);
}

// Counts runs of `greet` alone. It is atomic because the table runs that function on the worker as
// well as on the main thread.
std::atomic<int> bodies_run{0};

// A missing title reads as empty text, and `times` of 0 gives an empty string rather than an
// error.
std::expected<json, std::string> greet(const std::string& who, std::optional<std::string> title, std::uint16_t times) {
  ++bodies_run;
  std::string out;
  for (int i = 0; i < times; ++i) out += "hello " + title.value_or("") + who + ";";
  return out;
}

std::expected<void, std::string> nothing() { return {}; }
std::expected<std::vector<std::uint8_t>, std::string> some_bytes() { return std::vector<std::uint8_t>{0, 7, 10, 99, 100, 255}; }
std::expected<std::vector<std::string>, std::string> names() { return std::vector<std::string>{"a", "b"}; }
std::expected<json, std::string> refuse() { return std::unexpected("no such thing"); }
std::expected<json, std::string> out_of_memory() { throw std::bad_alloc(); }
std::expected<json, std::string> broken(const Call&) { throw std::runtime_error("the disk caught fire"); }
// Answers by hand and then throws an int, which a handler for `std::exception` alone would not
// catch.
std::expected<json, std::string> answers_then_throws(const Call& call) {
  call.invocation.resolve("first");
  throw 42;
}
// The `Answer` is made from the call before the thread starts and is owned by the lambda, so it
// does not depend on the `call` reference, which may be gone when the detached thread runs. The
// returned `Later` carries no result.
Later later(const Call& call) {
  std::thread([answer = Answer(call)] { answer(json("done later")); }).detach();
  return {};
}

// `greet` stands here twice, once for each thread, so that argument reading is checked on both.
// `handler` lists the arguments in the order of the function's parameters, and that order also
// decides which bad argument is reported.
const Command kTable[] = {
    {"greet", Thread::worker, handler(greet, arg::text("who"), arg::optional_text("title"), arg::u16("times"))},
    {"greet_now", Thread::main, handler(greet, arg::text("who"), arg::optional_text("title"), arg::u16("times"))},
    {"nothing", Thread::main, nothing},
    {"bytes", Thread::worker, some_bytes},
    {"names", Thread::main, names},
    {"refuse", Thread::worker, refuse},
    {"out_of_memory", Thread::worker, out_of_memory},
    {"broken", Thread::main, broken},
    {"broken_task", Thread::worker, broken},
    {"answers_then_throws", Thread::worker, answers_then_throws},
    {"later", Thread::worker, later},
};

// Sends one call through the table and returns its first answer. The probe's callback points back
// to the probe on this stack frame, so the wait must come before the return.
Answered call(App& app, const std::string& name, json args = json::object()) {
  Probe p;
  EXPECT_TRUE(dispatch(app, kTable, p.make(name, std::move(args))));
  auto a = p.wait();
  // Gives a wrong second answer time to arrive before the count is taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(p.count(), 1u) << name << " answered more than once";
  return a;
}

TEST(CommandTable, AFailingTaskIsStillAnsweredOnceWithAnErrorText) {
  auto app = make_app();
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"out_of_memory", "internal error: command out_of_memory ran out of memory"},
      {"broken", "internal error: command broken failed: the disk caught fire"},
      {"broken_task", "internal error: command broken_task failed: the disk caught fire"},
  };
  // `broken` runs on the main thread and `broken_task` on the worker; apart from the name, both
  // must give the same text.
  for (const auto& c : cases) {
    auto a = call(*app, c.name);
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_EQ(a.text, c.text);
  }
  // An answer given before the throw stands.
  auto a = call(*app, "answers_then_throws");
  // The later throw must not replace this answer, nor add another: `call` has already checked the
  // count.
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.text, "\"first\"");
  // The pool keeps working after its tasks threw.
  EXPECT_TRUE(call(*app, "greet", {{"who", "x"}, {"times", 1}}).ok);
}

TEST(CommandTable, ArgumentsAreReadInTheRowsOrderAndTheFirstFailureAnswers) {
  auto app = make_app();
  // The counter is shared by the whole process, so runs of `greet` in other tests must not be
  // counted here.
  bodies_run = 0;
  // All three arguments are bad here, yet only `who` is reported, as it is first in the row. With
  // `who` given, the next call reports `title`.
  auto a = call(*app, "greet", {{"title", 5}, {"times", -1}});
  EXPECT_EQ(a.text, "invalid args `who` for command `greet`: command greet missing required key who");
  a = call(*app, "greet_now", {{"who", "Ann"}, {"title", 5}, {"times", -1}});
  EXPECT_EQ(a.text, "invalid args `title` for command `greet_now`: invalid type: integer `5`, expected a string");
  // 70000 is above 65535, the largest value of a u16. The title may be left out without an error.
  a = call(*app, "greet", {{"who", "Ann"}, {"times", 70000}});
  EXPECT_EQ(a.text, "invalid args `times` for command `greet`: invalid value: integer `70000`, expected u16");
  EXPECT_EQ(bodies_run.load(), 0) << "a call with a bad argument never runs its body";

  // A key that the row does not name, such as `extra`, is ignored.
  a = call(*app, "greet", {{"who", "Ann"}, {"title", "Dr "}, {"times", 2}, {"extra", true}});
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.text, "\"hello Dr Ann;hello Dr Ann;\"");
}

TEST(CommandTable, MainThreadRowsAnswerBeforeDispatchReturns) {
  auto app = make_app();
  Probe p;
  ASSERT_TRUE(dispatch(*app, kTable, p.make("greet_now", {{"who", "A"}, {"times", 1}})));
  // There is no wait before this count, so an answer posted for later would fail here.
  EXPECT_EQ(p.count(), 1u);
}

TEST(CommandTable, ResultsKeepTheirShape) {
  auto app = make_app();
  struct Case {
    const char* name;
    bool ok;
    std::string text;
  } cases[] = {
      {"nothing", true, "null"},
      {"bytes", true, "[0,7,10,99,100,255]"},
      {"names", true, "[\"a\",\"b\"]"},
      {"refuse", false, "no such thing"},
      {"later", true, "\"done later\""},
  };
  // A good result arrives as JSON text, so strings keep their quotes, bytes become an array of
  // numbers and a void result becomes null. An error arrives as plain text without quotes.
  for (const auto& c : cases) {
    auto a = call(*app, c.name);
    EXPECT_EQ(a.ok, c.ok) << c.name;
    EXPECT_EQ(a.text, c.text) << c.name;
  }
}

TEST(CommandTable, NamesMatchWholeAndCaseSensitive) {
  auto app = make_app();
  for (const char* name : {"Greet", "greet ", "gree", ""}) {
    Probe p;
    // For an unknown name `dispatch` returns false and gives no answer, which leaves the call to
    // whoever sent it.
    EXPECT_FALSE(dispatch(*app, kTable, p.make(name, json::object()))) << name;
    EXPECT_EQ(p.count(), 0u);
  }
}

}  // namespace
}  // namespace fw
