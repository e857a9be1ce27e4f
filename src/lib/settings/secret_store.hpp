#pragma once
// Named text secrets in the default collection of the Secret Service. Never
// prompts: a missing or locked collection counts as no secret storage. The
// errors carry the Secret Service's own message (GError) where it gave one.
#include <expected>
#include <optional>
#include <string>

namespace calvenor::settings {

class SecretStore {
 public:
  // `application` tells this program's items apart from other programs'.
  explicit SecretStore(std::string application);

  // The secret, none stored (nullopt), or why the storage could not be asked.
  std::expected<std::optional<std::string>, std::string> lookup(const std::string& name) const;
  // An error when there is no usable secret storage or it refused.
  std::expected<void, std::string> store(const std::string& name, const std::string& value) const;
  std::expected<void, std::string> remove(const std::string& name) const;

 private:
  std::string application_;
};

}  // namespace calvenor::settings
