/*
 * Runs the store operations one at a time on a thread of its own, which also does the saving.
 * submit() queues a job under the mutex, loop() takes it out, run() finds the store by its
 * resource id and works on its Record, and the reply carries the result back. A page must load a
 * store first to get that id. Mutex and condition variable guard only the queue and the stop
 * flags; the open stores belong to the store thread and need no lock. Changes set a save time that
 * loop() waits for, and shutdown drains the queue before the last save.
 */
#include "facilities/store_service.hpp"

#include "facilities/store_record.hpp"
#include "framework/args.hpp"

#include <cstdio>
#include <fmt/format.h>
#include <future>
#include <utility>

namespace fw::store {
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string op_of(const std::string& command) {
  // "plugin:store|get" gives "get"; a command without a bar is taken whole.
  auto bar = command.rfind('|');
  return bar == std::string::npos ? command : command.substr(bar + 1);
}

// Stores are opened by a bare file name inside the app's folder.
std::expected<std::string, std::string> store_name(const Args& args, std::string_view key) {
  auto path = args.text(key);
  if (!path) return std::unexpected(path.error());
  // The name is appended to the store folder, so a slash or ".." would lead out of it, and a zero
  // byte would cut the path short in system calls.
  if (path->empty() || *path == "." || *path == ".." || path->find('/') != std::string::npos ||
      path->find('\0') != std::string::npos)
    return std::unexpected(fmt::format("invalid store path `{}`: a store is named by a file name", *path));
  return *path;
}

}  // namespace

// One opened store. `save_at` is set while an automatic save is pending. Each is held by pointer,
// so an Open* stays valid when the list grows.
struct Service::Open {
  std::uint64_t rid;
  Record record;
  std::optional<Clock::time_point> save_at;
};

Service::Service(std::function<std::filesystem::path()> dir, facilities::StoreOptions opts)
    : dir_fn_(std::move(dir)), opts_(std::move(opts)) {
  // Started in the body, once the members that loop() uses are built.
  thread_ = std::thread([this] { loop(); });
}

Service::~Service() { shutdown(); }

// The stop flag is tested under the same lock as the push, so a job is either queued in time to be
// run or refused. A refusal is answered on the caller's thread, after the lock is released.
void Service::submit(std::string command, json args, Reply reply) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queue_.push_back({std::move(command), std::move(args), std::move(reply)});
      wake_.notify_one();
      return;
    }
  }
  reply(std::unexpected("the store is closed"));
}

// Blocks until the store thread answers, so it must not be called from that thread, for example
// inside a reply: it would wait for itself.
std::expected<json, std::string> Service::call(std::string command, json args) {
  std::promise<std::expected<json, std::string>> answer;
  auto result = answer.get_future();
  submit(std::move(command), std::move(args), [&answer](std::expected<json, std::string> r) {
    answer.set_value(std::move(r));
  });
  return result.get();
}

void Service::shutdown() {
  {
    std::lock_guard lock(mutex_);
    // Only the first call joins the thread; the destructor passes through here harmlessly after an
    // earlier shutdown.
    if (stopped_) return;
    stopping_ = true;
    stopped_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void Service::loop() {
  // Done before the first job and without the lock, so callers can queue meanwhile.
  if (opts_.read_secrets_ahead && opts_.secret_get)
    for (const auto& key : opts_.secret_keys) secrets_ahead_[key] = opts_.secret_get(key);
  std::unique_lock lock(mutex_);
  for (;;) {
    // The queue comes before the stop flag, so jobs accepted before shutdown still run. It also
    // comes before due saves, which wait until the queue is empty.
    if (!queue_.empty()) {
      Job job = std::move(queue_.front());
      queue_.pop_front();
      // Released while the job runs, so other threads can submit and a reply may submit again
      // without deadlock.
      lock.unlock();
      auto r = run(job.command, job.args);
      job.reply(std::move(r));
      lock.lock();
      continue;
    }
    if (stopping_) break;
    std::optional<Clock::time_point> next;
    for (const auto& s : stores_)
      if (s->save_at && (!next || *s->save_at < *next)) next = s->save_at;
    if (next && *next <= Clock::now()) {
      lock.unlock();
      save_due();
      lock.lock();
      continue;
    }
    // Waiting without a condition is enough, since each wake-up, also a spurious one, goes back to
    // the top and checks everything again.
    if (next)
      wake_.wait_until(lock, *next);
    else
      wake_.wait(lock);
  }
  lock.unlock();
  save_all();
}

void Service::touched(Open& s) {
  // Each call moves the time on: with a delay of 100 ms, changes at 0 and 60 ms are saved once, at
  // 160 ms. The test is whether the record is dirty, not whether this operation changed it.
  if (s.record.dirty()) s.save_at = Clock::now() + opts_.autosave_delay;
}

void Service::save_due() {
  auto now = Clock::now();
  for (auto& s : stores_) {
    if (!s->save_at || *s->save_at > now) continue;
    // Cleared before saving, or a failing save would be due again at once and loop() would spin.
    // The record stays dirty for the next touched() or the save at exit.
    s->save_at.reset();
    if (auto r = s->record.save(false); !r)
      std::fprintf(stderr, "store %s: saving failed: %s\n", s->record.name().c_str(), r.error().c_str());
  }
}

void Service::save_all() {
  for (auto& s : stores_) {
    s->save_at.reset();
    if (auto r = s->record.save(false); !r)
      std::fprintf(stderr, "store %s: saving at exit failed: %s\n", s->record.name().c_str(), r.error().c_str());
  }
}

void Service::admit_chosen_files(Record& record) {
  if (!opts_.admit_file) return;
  for (const auto& key : opts_.chosen_file_keys) {
    auto v = record.get(key);
    if (!v || !v->is_string()) continue;
    std::filesystem::path p = v->get<std::string>();
    // Relative paths are skipped.
    if (p.is_absolute()) opts_.admit_file(p);
  }
}

std::expected<json, std::string> Service::load(const std::string& command, const json& args) {
  Args a(command, args);
  auto name = store_name(a, "path");
  if (!name) return std::unexpected(name.error());
  // Loading an open store again returns the same id, so two pages share one record and do not
  // overwrite each other's file.
  for (auto& s : stores_)
    if (s->record.name() == *name) return json(s->rid);
  if (!dir_) dir_ = dir_fn_();
  // The record keeps pointers into opts_, which hold because a Service can be neither copied nor
  // moved.
  const facilities::StoreOptions* secrets = *name == opts_.secret_file ? &opts_ : nullptr;
  auto open = std::make_unique<Open>(Open{stores_.size() + 1, Record(*name, *dir_ / *name, secrets, &opts_), {}});
  // Handed over before load(), so that a clear-text secret found in the file replaces the value
  // read ahead.
  if (secrets) open->record.know_secrets(std::exchange(secrets_ahead_, {}));
  open->record.load();
  if (secrets) admit_chosen_files(open->record);
  touched(*open);  // a migrated secret leaves the file soon
  stores_.push_back(std::move(open));
  return json(stores_.back()->rid);
}

std::expected<Service::Open*, std::string> Service::by_rid(const std::string& command, const json& args) {
  Args a(command, args);
  auto rid = a.custom("rid", [](const json& v) { return read_count(v, "u32"); });
  if (!rid) return std::unexpected(rid.error());
  // Ids start at 1, so 0 is refused before the subtraction; with two stores open, 1 and 2 are
  // valid.
  if (*rid == 0 || *rid > stores_.size()) return std::unexpected("resource id " + std::to_string(*rid) + " is invalid");
  return stores_[*rid - 1].get();
}

std::expected<json, std::string> Service::run(const std::string& command, const json& args) {
  std::string op = op_of(command);
  if (op == "load") return load(command, args);
  // Only looks among the open stores and answers null when there is none; it does not open one.
  if (op == "get_store") {
    Args a(command, args);
    auto name = store_name(a, "path");
    if (!name) return std::unexpected(name.error());
    for (auto& s : stores_)
      if (s->record.name() == *name) return json(s->rid);
    return json(nullptr);
  }

  auto open = by_rid(command, args);
  if (!open) return std::unexpected(open.error());
  Open& s = **open;
  Record& rec = s.record;
  Args a(command, args);
  auto key = [&]() { return a.text("key"); };

  if (op == "get") {
    auto k = key();
    if (!k) return std::unexpected(k.error());
    auto v = rec.get(*k);
    // The flag tells a stored null, [null, true], from an absent key, [null, false].
    return json::array({v ? *v : json(nullptr), v.has_value()});
  }
  if (op == "has") {
    auto k = key();
    if (!k) return std::unexpected(k.error());
    return json(rec.get(*k).has_value());
  }
  if (op == "set") {
    auto k = key();
    if (!k) return std::unexpected(k.error());
    auto v = a.any("value");
    if (!v) return std::unexpected(v.error());
    if (auto r = rec.set(*k, std::move(*v)); !r) return std::unexpected(r.error());
    touched(s);
    return json(nullptr);
  }
  if (op == "set_many") {
    // One call for a page's whole save; each key as "set" would take it.
    auto entries = a.custom("entries", [](const json& v) -> std::expected<const json*, std::string> {
      if (!v.is_object()) return std::unexpected(describe_unexpected(v, "a map"));
      return &v;
    });
    if (!entries) return std::unexpected(entries.error());
    for (const auto& [k, v] : (*entries)->items()) {
      // Stops at the first refused key. Keys set before it stay set, so the save is scheduled on
      // this path too.
      if (auto r = rec.set(k, v); !r) {
        touched(s);
        return std::unexpected(r.error());
      }
    }
    touched(s);
    return json(nullptr);
  }
  if (op == "delete") {
    auto k = key();
    if (!k) return std::unexpected(k.error());
    bool existed = rec.remove(*k);
    touched(s);
    return json(existed);
  }
  if (op == "clear" || op == "reset") {
    rec.clear();
    touched(s);
    return json(nullptr);
  }
  if (op == "keys" || op == "values" || op == "entries" || op == "length") {
    auto names = rec.keys();
    if (op == "length") return json(names.size());
    json out = json::array();
    for (const auto& k : names) {
      json v = rec.get(k).value_or(json(nullptr));
      if (op == "keys")
        out.push_back(k);
      else if (op == "values")
        out.push_back(std::move(v));
      else
        out.push_back(json::array({k, std::move(v)}));
    }
    return out;
  }
  if (op == "reload") {
    rec.load();
    // touched() sets a time only for a dirty record, so the old one has to be cleared here.
    s.save_at.reset();
    touched(s);
    return json(nullptr);
  }
  if (op == "save") {
    // This save covers the pending one.
    s.save_at.reset();
    if (auto r = rec.save(true); !r) return std::unexpected(r.error());
    return json(nullptr);
  }
  return std::unexpected(fmt::format("Command {} not found", command));
}

}  // namespace fw::store
