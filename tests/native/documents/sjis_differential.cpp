// Decodes many Shift_JIS byte strings with our decoder and with the web
// engine's own TextDecoder('shift_jis', {fatal: true}), and compares text
// and failure. Runs under Xvfb with an offscreen web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "documents/shift_jis.hpp"
#include "documents/utf8.hpp"
#include "framework/handle.hpp"

namespace {

using calvenor::documents::decode_shift_jis;
using ByteString = std::vector<std::uint8_t>;

using MainLoopPtr = fw::handle<GMainLoop, g_main_loop_unref>;

// Holds the state that main, the signal handler and the callbacks share through one raw pointer,
// so it must outlive every run of the loop. The same loop runs once for the page load and once
// more for each batch, and whichever callback quits it, the fields below tell how the run ended.
struct Engine {
  WebKitWebView* view = nullptr;
  MainLoopPtr loop{g_main_loop_new(nullptr, FALSE)};
  // Empty after a run means that the script failed or the timer came first; decode_in_engine
  // clears it before each batch.
  std::optional<std::string> reply;
  // Tells a finished load from a timeout, since both end the first run of the loop in the same
  // way.
  bool loaded = false;
};

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* engine = static_cast<Engine*>(data);
  if (event == WEBKIT_LOAD_FINISHED) {
    engine->loaded = true;
    g_main_loop_quit(engine->loop.get());
  }
}

// The loop is quit on the failure path too, otherwise a script error would leave decode_in_engine
// waiting for the timer.
void on_evaluated(GObject* view, GAsyncResult* result, gpointer data) {
  auto* engine = static_cast<Engine*>(data);
  fw::error_slot error;
  auto value = fw::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.out()));
  if (value) {
    fw::gchar_ptr text(jsc_value_to_string(value.get()));
    engine->reply = text.get();
  } else {
    std::fprintf(stderr, "script failed: %s\n", error ? error.message() : "?");
  }
  g_main_loop_quit(engine->loop.get());
}

// Returning G_SOURCE_CONTINUE keeps the timer alive, so one source guards the page load and all
// later batches. It sets no flag: the waiting code sees that loaded or reply is still unset.
gboolean on_timeout(gpointer data) {
  std::fprintf(stderr, "the web view did not answer in time\n");
  g_main_loop_quit(static_cast<Engine*>(data)->loop.get());
  return G_SOURCE_CONTINUE;
}

// The engine's decoding of each case: the text, or nothing where it threw.
std::optional<std::vector<std::optional<std::string>>> decode_in_engine(Engine& engine,
                                                                       const std::vector<ByteString>& cases) {
  // Bytes travel as decimal numbers, so no byte needs escaping: 82 A0 becomes "[130,160],". The
  // comma after the last case adds no element in JavaScript, and an empty case becomes "[]".
  std::string script = "(() => { const cases = [";
  for (const auto& c : cases) {
    script += '[';
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (i) script += ',';
      script += std::to_string(c[i]);
    }
    script += "],";
  }
  // A decoder per case: WebKit's keeps the ASCII byte it pushed back after
  // a fatal error and emits it at the start of the next decode() call.
  script +=
      "]; return JSON.stringify(cases.map((c) => {"
      " try { return new TextDecoder('shift_jis', {fatal: true}).decode(new Uint8Array(c)); }"
      " catch (e) { return null; } })); })()";
  // Without this, a batch whose script fails would be judged by the answer to the batch before it.
  engine.reply.reset();
  webkit_web_view_evaluate_javascript(engine.view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, on_evaluated, &engine);
  // The call above only starts the evaluation; on_evaluated runs from inside this loop and ends
  // it.
  g_main_loop_run(engine.loop.get());
  if (!engine.reply) return std::nullopt;
  // With exceptions turned off, malformed text gives a discarded value, which is_array() rejects.
  // The size check keeps results[i] paired with cases[i].
  const auto parsed = nlohmann::json::parse(*engine.reply, nullptr, false);
  if (!parsed.is_array() || parsed.size() != cases.size()) return std::nullopt;
  std::vector<std::optional<std::string>> results;
  for (const auto& item : parsed) {
    // null marks a case where the decoder threw, while an empty string is a successful decoding of
    // no text.
    if (item.is_null()) results.emplace_back();
    else results.emplace_back(item.get<std::string>());
  }
  return results;
}

std::string hex(const ByteString& bytes) {
  std::string out;
  // Two hex digits, a space and the closing NUL fill the buffer exactly.
  char buffer[4];
  for (auto b : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", b);
    out += buffer;
  }
  return out;
}

// Builds 256 + 65536 + 20000 + 1 + 2000 = 87793 cases, from exhaustive short strings to long
// random ones and real text.
std::vector<ByteString> make_cases() {
  std::vector<ByteString> cases;
  for (int a = 0; a < 256; ++a) cases.push_back({static_cast<std::uint8_t>(a)});
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) cases.push_back({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)});
  }
  // Random strings, half the bytes from the two-byte ranges so that long
  // well-formed runs occur as well as faults deep inside them.
  std::mt19937 random(5);
  // Counts draws, not bytes: a draw adds one or two bytes, so a random string has 1 to 128 of
  // them.
  std::uniform_int_distribution<int> length(1, 64);
  std::uniform_int_distribution<int> any(0, 255);
  // Both ranges are wider than the valid ones: 0xA0 to 0xDF start no two-byte character and 0x7F
  // is no trail byte, so drawn pairs can be faulty as well.
  std::uniform_int_distribution<int> lead(0x81, 0xFC);
  std::uniform_int_distribution<int> trail(0x40, 0xFC);
  std::bernoulli_distribution pair(0.5);
  for (int n = 0; n < 20000; ++n) {
    ByteString c;
    for (int k = length(random); k > 0; --k) {
      // Half the draws add a pair, which makes about two thirds of the bytes come from the
      // two-byte ranges.
      if (pair(random)) {
        c.push_back(static_cast<std::uint8_t>(lead(random)));
        c.push_back(static_cast<std::uint8_t>(trail(random)));
      } else {
        c.push_back(static_cast<std::uint8_t>(any(random)));
      }
    }
    cases.push_back(std::move(c));
  }
  // Real text: the fixture document, and prose our encoder wrote.
  std::ifstream fixture(CALVENOR_DOCUMENTS_FIXTURES "/shift_jis_story.txt", std::ios::binary);
  cases.emplace_back(std::istreambuf_iterator<char>(fixture), std::istreambuf_iterator<char>());
  std::uniform_int_distribution<char32_t> kanji(0x4E00, 0x9FA0);
  std::uniform_int_distribution<char32_t> kana(0x3041, 0x30F6);
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    for (int k = length(random); k > 0; --k) {
      calvenor::documents::append_utf8(text, pair(random) ? kanji(random) : kana(random));
      // Ends a sentence with an ideographic full stop and CRLF. As k counts down, a text of 40
      // draws gets one after k = 34 and one after k = 17, and a text shorter than 17 gets none.
      if (k % 17 == 0) text += "\xE3\x80\x82\r\n";
    }
    const std::string encoded = calvenor::documents::encode_shift_jis(text);
    cases.emplace_back(encoded.begin(), encoded.end());
  }
  return cases;
}

}  // namespace

// Exits with 0 when all cases agree, 1 on a mismatch and 2 when the web view gave nothing to
// compare with.
int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Engine engine;
  GtkWidget* window = gtk_offscreen_window_new();
  engine.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(engine.view));
  gtk_widget_show_all(window);
  // The handler and the timer are in place before the load starts, so the first loop run has
  // something to end it.
  g_signal_connect(engine.view, "load-changed", G_CALLBACK(on_load_changed), &engine);
  g_timeout_add_seconds(60, on_timeout, &engine);
  webkit_web_view_load_uri(engine.view, "about:blank");
  g_main_loop_run(engine.loop.get());
  if (!engine.loaded) return 2;

  const std::vector<ByteString> cases = make_cases();
  // Keeps each generated script to a bounded number of cases; 87793 cases make ten full batches
  // and one of 5873.
  constexpr std::size_t batch = 8192;
  std::size_t passed = 0;
  std::size_t failed = 0;
  for (std::size_t start = 0; start < cases.size(); start += batch) {
    const std::vector<ByteString> slice(cases.begin() + static_cast<std::ptrdiff_t>(start),
                                        cases.begin() + static_cast<std::ptrdiff_t>(std::min(cases.size(), start + batch)));
    const auto theirs = decode_in_engine(engine, slice);
    if (!theirs) {
      std::fprintf(stderr, "no usable answer from the web view\n");
      return 2;
    }
    for (std::size_t i = 0; i < slice.size(); ++i) {
      const auto ours = decode_shift_jis(slice[i]);
      // Equal means the same text on both sides or an error on both; an error on one side only
      // counts as a mismatch.
      if (ours == (*theirs)[i]) {
        ++passed;
        continue;
      }
      // The counter rises for each mismatch, but only the first 20 are printed.
      if (++failed <= 20) {
        std::fprintf(stderr, "mismatch for %s: ours %s, engine %s\n", hex(slice[i]).c_str(),
                     ours ? ("\"" + *ours + "\"").c_str() : "error",
                     (*theirs)[i] ? ("\"" + *(*theirs)[i] + "\"").c_str() : "error");
      }
    }
  }
  gtk_widget_destroy(window);
  std::printf("%zu passed, %zu failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
