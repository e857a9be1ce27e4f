#pragma once
// Named text secrets in the default collection of the Secret Service. Never
// prompts: a missing or locked collection counts as no secret storage.
#include <optional>
#include <string>

namespace calvenor::settings {

class SecretStore {
 public:
  // `application` tells this program's items apart from other programs'.
  explicit SecretStore(std::string application);

  std::optional<std::string> lookup(const std::string& name) const;
  // False when there is no usable secret storage.
  bool store(const std::string& name, const std::string& value) const;
  bool remove(const std::string& name) const;

 private:
  std::string application_;
};

}  // namespace calvenor::settings
