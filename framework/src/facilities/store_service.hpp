#pragma once
// The key-value store: one record per store file for the whole process, every
// operation run in arrival order on one store thread, changed stores written
// a short delay after their last change, and everything written at shutdown.
#include "framework/facilities.hpp"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace fw::store {

class Record;
using Reply = std::function<void(std::expected<nlohmann::json, std::string>)>;

class Service {
 public:
  // `dir` gives the folder the store files live in (asked on first use).
  Service(std::function<std::filesystem::path()> dir, facilities::StoreOptions opts);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // `command` is the full name the page sent ("plugin:store|get"); `reply`
  // runs on the store thread.
  void submit(std::string command, nlohmann::json args, Reply reply);
  // submit() and wait for the answer.
  std::expected<nlohmann::json, std::string> call(std::string command, nlohmann::json args);

  // Runs what is queued, writes every changed store and stops the thread.
  void shutdown();

 private:
  struct Job {
    std::string command;
    nlohmann::json args;
    Reply reply;
  };
  struct Open;

  void loop();
  std::expected<nlohmann::json, std::string> run(const std::string& command, const nlohmann::json& args);
  std::expected<Open*, std::string> by_rid(const std::string& command, const nlohmann::json& args);
  std::expected<nlohmann::json, std::string> load(const std::string& command, const nlohmann::json& args);
  void touched(Open& s);
  void admit_chosen_files(Record& record);
  void save_due();
  void save_all();

  std::function<std::filesystem::path()> dir_fn_;
  std::optional<std::filesystem::path> dir_;
  facilities::StoreOptions opts_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  bool stopped_ = false;

  // Store-thread state.
  std::map<std::string, std::optional<std::string>> secrets_ahead_;  // read before any call
  std::vector<std::unique_ptr<Open>> stores_;  // index + 1 is the rid
  std::thread thread_;
};

}  // namespace fw::store
