#pragma once
// Choosing one name per font family and ordering the list.
#include <string>
#include <string_view>
#include <vector>

namespace calvenor::settings {

struct FamilyName {
  std::string name;
  std::string lang;  // "en", "ja", "zh-tw", ...; may be empty
};

// The name in the user's language if the family has one, else its English
// name, else its first. `locale` is a POSIX locale name ("ja_JP.UTF-8").
// Empty when the family has no name.
std::string pick_family_name(const std::vector<FamilyName>& names, std::string_view locale);

// Ascending byte order of the UTF-8 text, each name once.
void sort_unique(std::vector<std::string>& names);

// The locale the user's messages are in, from the environment.
std::string user_locale();

}  // namespace calvenor::settings
