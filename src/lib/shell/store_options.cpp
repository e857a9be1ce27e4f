// The settings store keeps the API keys in the Secret Service, out of its file.
#include "framework/facilities.hpp"
#include "settings/api_keys.hpp"
#include "settings/secret_store.hpp"
#include "shell/store_notices.hpp"

#include <memory>

namespace calvenor::shell {

fw::facilities::StoreOptions store_options() {
  auto secrets = std::make_shared<settings::SecretStore>("com.Brannoch.calvenor2");
  fw::facilities::StoreOptions opts;
  opts.secret_file = std::string(settings::kSettingsStore);
  for (auto key : settings::kApiKeys) opts.secret_keys.emplace(key);
  // The store only needs to know whether the Secret Service took the call.
  opts.secret_get = [secrets](const std::string& key) { return secrets->lookup(key).value_or(std::nullopt); };
  opts.secret_set = [secrets](const std::string& key, const std::string& value) {
    return secrets->store(key, value).has_value();
  };
  // The chat window saves its reopened log in place.
  opts.chosen_file_keys = {"lastAiChatSessionPath"};
  opts.secret_delete = [secrets](const std::string& key) { return secrets->remove(key).has_value(); };
  opts.read_secrets_ahead = true;
  opts.on_clear_text_kept = [notices = store_notices()](const std::vector<std::string>& keys) {
    notices->clear_text_kept(keys);
  };
  opts.on_unreadable = [notices = store_notices()](const std::filesystem::path& file, const std::filesystem::path& copy) {
    notices->unreadable(file, copy);
  };
  return opts;
}

}  // namespace calvenor::shell
