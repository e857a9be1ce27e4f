/*
 * Picks one display name for a font family by comparing language tags, and tidies lists of such
 * names. Locale names and font tags pass through the same normaliser, so plain equality is enough
 * to match them. A caller takes the locale from the environment, picks a name for each family with
 * it, then sorts the result.
 */
#include "settings/font_names.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace calvenor::settings {
namespace {

// "ja_JP.UTF-8@x" -> "ja-jp"
std::string normalise(std::string_view locale) {
  // With neither a codeset nor a modifier, find_first_of gives npos and the whole string is kept.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string out;
  for (char c : locale) out.push_back(c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

std::string language_of(std::string_view tag) { return std::string(tag.substr(0, tag.find('-'))); }

}  // namespace

std::string pick_family_name(const std::vector<FamilyName>& names, std::string_view locale) {
  if (names.empty()) return {};
  std::string wanted = normalise(locale);
  // The first match in list order wins; the pointer refers into `names`.
  auto with_lang = [&names](auto&& match) -> const FamilyName* {
    auto it = std::find_if(names.begin(), names.end(), [&](const FamilyName& n) { return match(normalise(n.lang)); });
    return it == names.end() ? nullptr : &*it;
  };
  if (!wanted.empty() && wanted != "c" && wanted != "posix") {
    // The exact tag first ("zh-tw"), then the language alone ("ja").
    if (auto n = with_lang([&](const std::string& l) { return l == wanted; })) return n->name;
    // "zh-tw" gives "zh", which matches a name tagged plain "zh" but not one tagged "zh-cn".
    std::string lang = language_of(wanted);
    if (auto n = with_lang([&](const std::string& l) { return l == lang; })) return n->name;
  }
  if (auto n = with_lang([](const std::string& l) { return l == "en-us"; })) return n->name;
  if (auto n = with_lang([](const std::string& l) { return l == "en"; })) return n->name;
  return names.front().name;
}

void sort_unique(std::vector<std::string>& names) {
  // std::string compares as unsigned bytes: code-point order for UTF-8.
  std::stable_sort(names.begin(), names.end());
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

std::string user_locale() {
  // An empty variable counts as unset and the next one is tried.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return {};
}

}  // namespace calvenor::settings
