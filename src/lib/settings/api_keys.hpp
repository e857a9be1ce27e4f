#pragma once
// The settings keys that hold the user's API keys: kept in the Secret
// Service, never in a store file, never logged.
#include <array>
#include <string_view>

namespace calvenor::settings {

inline constexpr std::string_view kSettingsStore = ".settings.dat";
inline constexpr std::array<std::string_view, 2> kApiKeys = {"geminiApiKey", "groqApiKey"};

}  // namespace calvenor::settings
