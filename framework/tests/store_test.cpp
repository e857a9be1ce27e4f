/*
 * Drives the store service over a temporary directory and a secret storage held in memory. A test
 * starts the service, gets a resource id from `load` and passes it to the later calls, then
 * compares the replies, the files and the stored secrets. Changes are written after a short delay,
 * so a test saves, shuts down or sleeps before it reads a file. A restart is played by destroying
 * the service and starting another on the same directory.
 */
#include "facilities/store_service.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <thread>

namespace {

using fw::store::Service;
using json = nlohmann::json;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Binary mode gives the bytes exactly as they are on disk. A file that cannot be opened reads as
// an empty string.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file and writes by length, so NUL bytes inside the text are kept. The stream
// is closed on return, before a service can read the file.
void write_text(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// A stand-in for the Secret Service that can be switched off.
struct FakeSecrets {
  // Belongs to the fixture and not to the service, so what is stored here survives a restart
  // within a test.
  std::map<std::string, std::string> items;
  bool available = true;
  int writes = 0;
  std::atomic<int> gets = 0;  // asked for on the store thread

  // The callbacks point back to this object, so it must outlive the service. They look at
  // `available` on each call, which lets a test switch the storage off or on while the service
  // runs.
  fw::facilities::StoreOptions options() {
    fw::facilities::StoreOptions o;
    o.secret_file = ".settings.dat";
    o.secret_keys = {"geminiApiKey", "groqApiKey"};
    o.secret_get = [this](const std::string& k) -> std::optional<std::string> {
      // Counted before the check, so a request that finds nothing, or a storage switched off,
      // counts as well.
      ++gets;
      if (!available || !items.contains(k)) return std::nullopt;
      return items[k];
    };
    o.secret_set = [this](const std::string& k, const std::string& v) {
      // False tells the service that the value was not stored and that it must keep the key some
      // other way.
      if (!available) return false;
      ++writes;
      items[k] = v;
      return true;
    };
    o.secret_delete = [this](const std::string& k) {
      if (!available) return false;
      // Deleting a key that is not there still succeeds.
      items.erase(k);
      return true;
    };
    return o;
  }
};

// `service` is declared last and so is destroyed before `secrets`, which its callbacks use.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() / ("calvenor-store-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The service goes first, so that it cannot write into the directory while or after it is
    // removed.
    service.reset();
    fs::remove_all(dir);
  }

  // An assignment builds the new service before it destroys the old one. A test that restarts on
  // the same directory therefore calls `service.reset()` first, or two services would be open on
  // one file.
  Service& start(fw::facilities::StoreOptions o = {}) {
    service = std::make_unique<Service>([d = dir] { return d; }, std::move(o));
    return *service;
  }

  // Sends a call that is expected to succeed. A failure is recorded with its reason and yields
  // null, so the test goes on.
  json ok(const std::string& op, json args) {
    auto r = service->call("plugin:store|" + op, std::move(args));
    EXPECT_TRUE(r.has_value()) << op << ": " << (r ? "" : r.error());
    return r ? *r : json();
  }
  // The result is the resource id that the other calls take as `rid`.
  json load(const std::string& name = ".settings.dat") { return ok("load", {{"path", name}}); }
  // Answers a pair, the value and whether the key exists, which tells a stored null from a missing
  // key.
  json get(const json& rid, const std::string& key) { return ok("get", {{"rid", rid}, {"key", key}}); }
  void set(const json& rid, const std::string& key, json v) { ok("set", {{"rid", rid}, {"key", key}, {"value", v}}); }

  fs::path dir;
  FakeSecrets secrets;
  std::unique_ptr<Service> service;
};

TEST_F(StoreTest, EveryOpenerOfAFileSharesOneRecordAndOthersAreSeparate) {
  start();
  json a = load(), b = load(), themes = load(".themes.dat");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, themes);
  set(a, "editorMaxWidth", "80");
  EXPECT_EQ(get(b, "editorMaxWidth"), json::array({"80", true}));
  EXPECT_EQ(get(themes, "editorMaxWidth"), json::array({nullptr, false}));
  set(b, "editorLineHeight", nullptr);  // null is a value: set, reads as null
  EXPECT_EQ(get(a, "editorLineHeight"), json::array({nullptr, true}));
  EXPECT_EQ(ok("get_store", {{"path", ".settings.dat"}}), a);
  // Unlike `load`, this does not open a store: a file nobody has loaded gives null.
  EXPECT_EQ(ok("get_store", {{"path", "other.dat"}}), json(nullptr));
}

TEST_F(StoreTest, KeyOperations) {
  start();
  json rid = load(".themes.dat");
  set(rid, "b", 2);
  set(rid, "a", json{{"x", 1}});
  EXPECT_EQ(ok("has", {{"rid", rid}, {"key", "a"}}), true);
  EXPECT_EQ(ok("length", {{"rid", rid}}), 2);
  // Keys come back sorted, not in the order they were set: `b` was set first.
  EXPECT_EQ(ok("keys", {{"rid", rid}}), json::array({"a", "b"}));
  EXPECT_EQ(ok("entries", {{"rid", rid}}), json::parse(R"([["a",{"x":1}],["b",2]])"));
  EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "a"}}), true);
  // The second delete finds nothing and says so with false; it is not an error.
  EXPECT_EQ(ok("delete", {{"rid", rid}, {"key", "a"}}), false);
  ok("clear", {{"rid", rid}});
  EXPECT_EQ(ok("length", {{"rid", rid}}), 0);
}

TEST_F(StoreTest, BadRequestsAreAnsweredWithTheirReason) {
  start();
  struct Case {
    std::string op;
    json args;
    std::string error;
  } cases[] = {
      {"load", {{"path", "../escape.dat"}}, "invalid store path `../escape.dat`: a store is named by a file name"},
      {"load", {{"path", "/etc/passwd"}}, "invalid store path `/etc/passwd`: a store is named by a file name"},
      {"load", json::object(),
       "invalid args `path` for command `plugin:store|load`: command plugin:store|load missing required key path"},
      {"get", {{"rid", 99}, {"key", "a"}}, "resource id 99 is invalid"},
      {"get", {{"rid", 1}},
       "invalid args `key` for command `plugin:store|get`: command plugin:store|get missing required key key"},
  };
  // One store is open, so the id 99 is refused as unknown although the service does hold a store.
  load();
  for (auto& c : cases) {
    auto r = service->call("plugin:store|" + c.op, c.args);
    ASSERT_FALSE(r.has_value()) << c.op << " " << c.args.dump();
    EXPECT_EQ(r.error(), c.error);
  }
  // The refusal must come before anything is created outside the store directory.
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.dat"));
}

TEST_F(StoreTest, ChangesReachTheFileShortlyAfterTheLastOneAndNotBefore) {
  start();
  json rid = load();
  fs::path file = dir / ".settings.dat";
  // Each change starts the delay again. The file must still be missing 40 ms after each of the
  // four changes, and must be there about 240 ms after the last.
  for (int i = 0; i < 4; ++i) {
    set(rid, "n", i);
    std::this_thread::sleep_for(40ms);
    EXPECT_FALSE(fs::exists(file)) << "written while changes kept coming, after change " << i;
  }
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(fs::exists(file));
  // A single write with the last value, indented by two spaces and without a closing newline.
  EXPECT_EQ(read_text(file), "{\n  \"n\": 3\n}");
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing else is left in the directory, such as a temporary file from the write.
  for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), ".settings.dat");
}

TEST_F(StoreTest, ShutdownWritesAChangeMadeJustBefore) {
  start();
  json rid = load();
  set(rid, "isDarkMode", true);
  // Shorter than the write delay, so the file below must come from the shutdown and not from the
  // timer.
  std::this_thread::sleep_for(20ms);
  service->shutdown();
  EXPECT_EQ(json::parse(read_text(dir / ".settings.dat")), json({{"isDarkMode", true}}));
  // After a shutdown a call is still answered, with an error.
  EXPECT_FALSE(service->call("plugin:store|get", {{"rid", rid}, {"key", "isDarkMode"}}).has_value());
}

// The copies of `name` kept beside it, oldest name first.
std::vector<fs::path> copies_of(const fs::path& dir, const std::string& name) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(name + ".unreadable-")) out.push_back(e.path());
  // A directory is listed in no fixed order, and the tests pick copies by index.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(StoreTest, AnUnreadableFileIsKeptBesideItselfBeforeAnythingIsWrittenOverIt) {
  // A file is unreadable as a store also when it is valid JSON but not an object, as `[1, 2]`, or
  // when it is empty. The two strings with a length given contain NUL bytes, at which a plain
  // literal would be cut.
  const std::pair<const char*, std::string> broken[] = {
      {"truncated", "{\n  \"editorAlign\": \"le"},
      {"missing the last brace", "{\n  \"editorAlign\": \"left\",\n  \"sessionFilePaths\": [\"/a.md\"]\n"},
      {"garbage", "this is not a settings file at all"},
      {"an array", "[1, 2]"},
      {"empty", ""},
      {"binary", std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe", 18)},
      {"a NUL inside", std::string("{\"editorAlign\": \"le\0ft\"}", 25)},
  };
  for (const auto& [what, bad] : broken) {
    SCOPED_TRACE(what);
    // The copies are counted in each round, so none may remain from the round before.
    fs::remove_all(dir);
    fs::create_directories(dir);
    write_text(dir / ".settings.dat", bad);
    std::vector<std::pair<std::string, std::string>> told;
    auto o = secrets.options();
    // `told` lives for one round only, and the service that refers to it is reset before the round
    // ends.
    o.on_unreadable = [&told](const fs::path& file, const fs::path& copy) { told.emplace_back(file, copy); };
    start(std::move(o));
    json rid = load();
    // The store still opens, only empty, so a broken file does not stop the program.
    EXPECT_EQ(ok("length", {{"rid", rid}}), 0);
    auto kept = copies_of(dir, ".settings.dat");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read_text(kept[0]), bad);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, (dir / ".settings.dat").string());
    EXPECT_EQ(told[0].second, kept[0].string());

    // Nothing changed: an explicit save leaves the file as it is.
    ok("save", {{"rid", rid}});
    EXPECT_EQ(read_text(dir / ".settings.dat"), bad);
    set(rid, "editorAlign", "left");
    ok("save", {{"rid", rid}});
    // The first real change replaces the broken file. This is allowed because its bytes are
    // already in the copy, which the next line checks again.
    EXPECT_EQ(json::parse(read_text(dir / ".settings.dat")), json({{"editorAlign", "left"}}));
    EXPECT_EQ(read_text(kept[0]), bad);
    service.reset();

    // Broken again the same way: the earlier copy serves; broken otherwise:
    // a second copy, the first untouched.
    write_text(dir / ".settings.dat", bad);
    start();
    load();
    service.reset();
    EXPECT_EQ(copies_of(dir, ".settings.dat").size(), 1u);
    // One byte more makes the content differ from the first copy, so that copy cannot stand for
    // it.
    write_text(dir / ".settings.dat", bad + "!");
    start();
    load();
    service.reset();
    auto now = copies_of(dir, ".settings.dat");
    // The check by index also needs the names of the copies to sort in the order they were made.
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(read_text(now[0]), bad);
    EXPECT_EQ(read_text(now[1]), bad + "!");
  }
}

TEST_F(StoreTest, ReloadAndExplicitSaveOfAFreshStore) {
  start();
  json rid = load(".themes.dat");
  ok("save", {{"rid", rid}});
  // A store without a file is written by an explicit save even when nothing was set.
  EXPECT_EQ(read_text(dir / ".themes.dat"), "{}");
  write_text(dir / ".themes.dat", R"({"dusk": {"customTextColor": "#eee"}})");
  // The file was changed behind the service's back, and only a reload brings its new content into
  // the open store.
  ok("reload", {{"rid", rid}});
  EXPECT_EQ(get(rid, "dusk"), json::array({json{{"customTextColor", "#eee"}}, true}));
}

TEST_F(StoreTest, ApiKeysLiveInTheSecretStorageNeverInTheFile) {
  start(secrets.options());
  json rid = load();
  set(rid, "geminiApiKey", "AIza-secret");
  set(rid, "geminiModel", "gemini-2.5-flash");
  ok("save", {{"rid", rid}});
  std::string text = read_text(dir / ".settings.dat");
  EXPECT_EQ(text.find("AIza-secret"), std::string::npos);
  // The name of the key must be missing as well as its value.
  EXPECT_EQ(text.find("geminiApiKey"), std::string::npos);
  EXPECT_EQ(secrets.items["geminiApiKey"], "AIza-secret");
  EXPECT_EQ(get(rid, "geminiApiKey"), json::array({"AIza-secret", true}));
  // Ordinary keys come first and secret ones after them; sorted together, `geminiApiKey` would
  // stand before `geminiModel`.
  EXPECT_EQ(ok("keys", {{"rid", rid}}), json::array({"geminiModel", "geminiApiKey"}));
  set(rid, "geminiApiKey", nullptr);  // null deletes
  EXPECT_FALSE(secrets.items.contains("geminiApiKey"));
  // An ordinary key set to null would read as `[null, true]`; a secret one is gone.
  EXPECT_EQ(get(rid, "geminiApiKey"), json::array({nullptr, false}));
  // The secret storage takes strings only, so a number is refused instead of being converted.
  auto r = service->call("plugin:store|set", {{"rid", rid}, {"key", "groqApiKey"}, {"value", 5}});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "the value of groqApiKey must be a string");

  // Other stores may hold those names as ordinary keys.
  json themes = load(".themes.dat");
  set(themes, "geminiApiKey", "not-a-secret");
  EXPECT_EQ(secrets.items.count("geminiApiKey"), 0u);
}

TEST_F(StoreTest, ABatchSetsEveryKeyAsSetWouldAndRefusesWhatSetRefuses) {
  start(secrets.options());
  json rid = load();
  set(rid, "kept", 1);
  // One ordinary key, one secret and one null in a single call: each goes where a single `set`
  // would put it, and keys not named, such as `kept`, stay.
  ok("set_many", {{"rid", rid}, {"entries", {{"editorAlign", "left"}, {"geminiApiKey", "AIza-batch"}, {"editorBlur", nullptr}}}});
  EXPECT_EQ(get(rid, "editorAlign"), json::array({"left", true}));
  EXPECT_EQ(get(rid, "editorBlur"), json::array({nullptr, true}));
  EXPECT_EQ(get(rid, "kept"), json::array({1, true}));
  EXPECT_EQ(secrets.items["geminiApiKey"], "AIza-batch");
  ok("save", {{"rid", rid}});
  EXPECT_EQ(read_text(dir / ".settings.dat").find("AIza-batch"), std::string::npos);

  struct Case {
    json entries;
    std::string error;
  } cases[] = {
      {json::array({"editorAlign", "left"}),
       "invalid args `entries` for command `plugin:store|set_many`: invalid type: sequence, expected a map"},
      {{{"groqApiKey", 5}}, "the value of groqApiKey must be a string"},
  };
  for (auto& c : cases) {
    auto r = service->call("plugin:store|set_many", {{"rid", rid}, {"entries", c.entries}});
    ASSERT_FALSE(r.has_value()) << c.entries.dump();
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST_F(StoreTest, AClearTextKeyIsReadMovedAndRemovedFromTheFile) {
  // One secret with a value and one that is null; neither may remain in the file.
  write_text(dir / ".settings.dat", R"({"groqApiKey": "gsk-old", "groqModel": "m", "geminiApiKey": null})");
  start(secrets.options());
  json rid = load();
  EXPECT_EQ(get(rid, "groqApiKey"), json::array({"gsk-old", true}));
  // By the time the key has been read it is already in the secret storage, so removing it from the
  // file loses nothing.
  EXPECT_EQ(secrets.items["groqApiKey"], "gsk-old");
  std::this_thread::sleep_for(200ms);  // no page saves: the change is written by itself
  EXPECT_EQ(json::parse(read_text(dir / ".settings.dat")), json({{"groqModel", "m"}}));
}

TEST_F(StoreTest, SecretsReadAheadAreAskedForOnceBeforeAnyCall) {
  start(secrets.options());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(secrets.gets, 0) << "asked for with no call and no read-ahead";
  // The service is gone before the map is filled again, because its own thread may read that map,
  // which has no lock.
  service.reset();

  secrets.items = {{"geminiApiKey", "AIza-stored"}};
  write_text(dir / ".settings.dat", R"({"groqApiKey": "gsk-clear", "groqModel": "m"})");
  auto o = secrets.options();
  o.read_secrets_ahead = true;
  start(std::move(o));
  // Waits at most 400 times 5 ms, two seconds, for both secret keys to be asked for. No call has
  // been sent yet, so the requests can come only from the read-ahead.
  for (int i = 0; i < 400 && secrets.gets < 2; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(secrets.gets, 2);
  json rid = load();
  // The key in clear text still moves out of the file and wins over the
  // absence read ahead; nothing is asked for again.
  EXPECT_EQ(ok("entries", {{"rid", rid}}),
            json::array({json::array({"groqModel", "m"}), json::array({"geminiApiKey", "AIza-stored"}),
                         json::array({"groqApiKey", "gsk-clear"})}));
  EXPECT_EQ(secrets.items["groqApiKey"], "gsk-clear");
  // Still one request for each of the two keys: loading and listing used the answers read ahead.
  EXPECT_EQ(secrets.gets, 2);
  // Another store does not take what was read ahead.
  EXPECT_EQ(get(load(".themes.dat"), "geminiApiKey"), json::array({nullptr, false}));
}

TEST_F(StoreTest, WithoutSecretStorageKeysStayInMemoryAndAClearTextOneIsNotLost) {
  // Switched off before the start, so the service never sees a working storage until it is
  // switched on near the end.
  secrets.available = false;
  write_text(dir / ".settings.dat", R"({"groqApiKey": "gsk-old", "groqModel": "m"})");
  start(secrets.options());
  json rid = load();
  // The move into the secret storage fails, and the key is served from the file's text instead.
  EXPECT_EQ(get(rid, "groqApiKey"), json::array({"gsk-old", true}));
  set(rid, "geminiApiKey", "AIza-new");
  set(rid, "groqModel", "m2");
  ok("save", {{"rid", rid}});
  json file = json::parse(read_text(dir / ".settings.dat"));
  // The key that was there stays as it was; the new one never reaches the file.
  EXPECT_EQ(file, json({{"groqApiKey", "gsk-old"}, {"groqModel", "m2"}}));
  // The new key is held in memory only, and so can be read for as long as this service runs.
  EXPECT_EQ(get(rid, "geminiApiKey"), json::array({"AIza-new", true}));

  // The settings window stores the key again as it shows it: still in the
  // file, also across a restart; a new value takes its place there.
  set(rid, "groqApiKey", "gsk-old");
  ok("save", {{"rid", rid}});
  EXPECT_EQ(json::parse(read_text(dir / ".settings.dat")), json({{"groqApiKey", "gsk-old"}, {"groqModel", "m2"}}));
  service.reset();
  // The storage is still off, so after this restart the file is the only place the key can come
  // from.
  start(secrets.options());
  rid = load();
  EXPECT_EQ(get(rid, "groqApiKey"), json::array({"gsk-old", true}));
  set(rid, "groqApiKey", "gsk-new");
  ok("save", {{"rid", rid}});
  // A key that was already in the file may be updated there, as otherwise the old value would
  // return after a restart. A key that was not in the file, like `geminiApiKey` above, is never
  // added.
  EXPECT_EQ(json::parse(read_text(dir / ".settings.dat")), json({{"groqApiKey", "gsk-new"}, {"groqModel", "m2"}}));
  EXPECT_EQ(get(rid, "groqApiKey"), json::array({"gsk-new", true}));

  // Once the secret storage is back, the next store moves it out of the file.
  secrets.available = true;
  set(rid, "groqApiKey", "gsk-new");
  ok("save", {{"rid", rid}});
  // The same value as before is enough to trigger the move: what counts is that the storage now
  // accepts it.
  EXPECT_EQ(json::parse(read_text(dir / ".settings.dat")), json({{"groqModel", "m2"}}));
  EXPECT_EQ(secrets.items["groqApiKey"], "gsk-new");
}

TEST_F(StoreTest, TheKeysKeptInClearTextAreToldAsTheyChange) {
  secrets.available = false;
  write_text(dir / ".settings.dat", R"({"groqApiKey": "gsk-old", "geminiApiKey": "AIza-old"})");
  std::vector<std::vector<std::string>> told;
  auto o = secrets.options();
  // Gets the whole list each time it changes, not just the key that was added or removed.
  o.on_clear_text_kept = [&told](const std::vector<std::string>& keys) { told.push_back(keys); };
  start(std::move(o));
  json rid = load();
  ok("delete", {{"rid", rid}, {"key", "geminiApiKey"}});
  secrets.available = true;
  set(rid, "groqApiKey", "gsk-old");
  using Keys = std::vector<std::string>;
  // Three reports: both keys when the file is read, one after the delete, and an empty list once
  // the last key has moved to the secret storage, which tells the listener that nothing is left in
  // clear text.
  EXPECT_EQ(told, (std::vector<Keys>{Keys{"geminiApiKey", "groqApiKey"}, Keys{"groqApiKey"}, Keys{}}));
}

}  // namespace

TEST_F(StoreTest, AFileChosenInAnEarlierRunIsAdmittedWhenTheStoreIsRead) {
  write_text(dir / ".settings.dat",
             R"({"lastAiChatSessionPath":"/home/u/logs/chat.json","otherPath":"/etc/passwd","lastAiChatSessionPath2":"x"})");
  write_text(dir / ".themes.dat", R"({"lastAiChatSessionPath":"/etc/shadow"})");
  std::vector<fs::path> admitted;
  auto o = secrets.options();
  // Names are compared whole, so neither `otherPath` nor `lastAiChatSessionPath2` admits its
  // value, and a listed key that the file does not have is passed over.
  o.chosen_file_keys = {"lastAiChatSessionPath", "missingKey"};
  o.admit_file = [&](const fs::path& p) { admitted.push_back(p); };
  start(std::move(o));
  load();
  load(".themes.dat");  // only the settings store names chosen files
  EXPECT_EQ(admitted, std::vector<fs::path>{"/home/u/logs/chat.json"});
}

TEST_F(StoreTest, ARelativeOrNonTextRememberedPathAdmitsNothing) {
  // Shared by all three rounds, so a single path admitted in any of them fails the check at the
  // end.
  std::vector<fs::path> admitted;
  for (const char* text : {R"({"k":"logs/chat.json"})", R"({"k":null})", R"({"k":["/a"]})"}) {
    // Ends the service of the round before, so that it is not open on the file while the next text
    // is written.
    service.reset();
    write_text(dir / ".settings.dat", text);
    auto o = secrets.options();
    o.chosen_file_keys = {"k"};
    o.admit_file = [&](const fs::path& p) { admitted.push_back(p); };
    start(std::move(o));
    load();
  }
  EXPECT_TRUE(admitted.empty());
}
