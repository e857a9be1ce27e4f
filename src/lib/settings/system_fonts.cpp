/*
 * Uses fontconfig to list the installed font families and to test which of a given list of names
 * the machine has a font for. The listing loads its own configuration, reads the names and
 * language tags of each pattern, picks one name and sorts the result. The test runs a separate
 * match for each name against the current configuration, then compares the font found with the
 * strongly bound names. The page's JSON list is checked and converted by a reader of its own.
 */
#include "settings/system_fonts.hpp"

#include "settings/font_names.hpp"

#include "framework/args.hpp"

#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <memory>

#include <unistd.h>

namespace calvenor::settings {
namespace {

// Fontconfig objects must go back through their own destroy functions; these deleters let
// unique_ptr do so on every return path.
struct ConfigFree {
  void operator()(FcConfig* c) const noexcept { FcConfigDestroy(c); }
};
struct PatternFree {
  void operator()(FcPattern* p) const noexcept { FcPatternDestroy(p); }
};
struct ObjectSetFree {
  void operator()(FcObjectSet* o) const noexcept { FcObjectSetDestroy(o); }
};
struct FontSetFree {
  void operator()(FcFontSet* s) const noexcept { FcFontSetDestroy(s); }
};

// FC_FAMILY and FC_FAMILYLANG are parallel lists, so index i of one belongs to index i of the
// other. A name without a language keeps an empty `lang`. The strings belong to the pattern and
// are copied out.
std::vector<FamilyName> names_of(FcPattern* font) {
  std::vector<FamilyName> out;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    FcChar8* lang = nullptr;
    FamilyName n{reinterpret_cast<const char*>(name), {}};
    if (FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch) n.lang = reinterpret_cast<const char*>(lang);
    if (!n.name.empty()) out.push_back(std::move(n));
  }
  return out;
}

using Pattern = std::unique_ptr<FcPattern, PatternFree>;

const FcChar8* fc_text(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// The family values of a substituted pattern up to its last strong one: the
// name asked for and what the configuration binds to it, without the weak
// defaults that every family gets appended.
std::vector<const FcChar8*> strong_families(FcPattern* pattern) {
  // These pointers are borrowed from the pattern, which must outlive the result.
  std::vector<const FcChar8*> out;
  std::size_t kept = 0;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
    if (value.type != FcTypeString) continue;
    out.push_back(value.u.s);
    // Weak values ahead of a later strong one stay. For A strong, B weak, C strong, D weak, `kept`
    // ends at 3 and the result is A, B, C. With no strong value it is empty.
    if (binding == FcValueBindingStrong) kept = out.size();
  }
  out.resize(kept);
  return out;
}

// One shared name is enough, ignoring case, and the font's names in other languages count too.
bool has_family(FcPattern* font, const std::vector<const FcChar8*>& names) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    for (const FcChar8* name : names)
      if (FcStrCmpIgnoreCase(family, name) == 0) return true;
  return false;
}

// Fontconfig may know a file that this process cannot open, so the match's file is tested as well.
bool readable(FcPattern* font) {
  FcChar8* file = nullptr;
  return FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch &&
         access(reinterpret_cast<const char*>(file), R_OK) == 0;
}

bool present(const std::string& family) {
  Pattern pattern(FcPatternCreate());
  if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, fc_text(family))) return false;
  // Both substitutions have to run before FcFontMatch: they add the configured and default values
  // that it matches on. A null configuration means the current one.
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return false;
  FcDefaultSubstitute(pattern.get());
  FcResult result;
  // The matcher returns the closest font even when the family is missing, so a result alone proves
  // nothing; the family comparison below decides.
  Pattern font(FcFontMatch(nullptr, pattern.get(), &result));
  return font && readable(font.get()) && has_family(font.get(), strong_families(pattern.get()));
}

}  // namespace

// Input order and duplicates are kept, and a family that fails the test is left out without an
// error.
std::expected<std::vector<std::string>, std::string> present_font_families(const std::vector<std::string>& families) {
  std::vector<std::string> out;
  for (const auto& family : families)
    if (present(family)) out.push_back(family);
  return out;
}

std::expected<std::vector<std::string>, std::string> read_family_names(const nlohmann::json& value) {
  if (!value.is_array()) return std::unexpected(fw::describe_unexpected(value, "a sequence"));
  std::vector<std::string> names;
  names.reserve(value.size());
  for (const auto& element : value) {
    // One element of another type rejects the whole list. An empty array is accepted and gives an
    // empty list.
    if (!element.is_string()) return std::unexpected(fw::describe_unexpected(element, "a string"));
    names.push_back(element.get<std::string>());
  }
  return names;
}

std::expected<std::vector<std::string>, std::string> system_font_families() {
  // A configuration of our own: each call sees the fonts installed now.
  std::unique_ptr<FcConfig, ConfigFree> config(FcInitLoadConfigAndFonts());
  if (!config) return std::unexpected("failed to access source");
  // A pattern with no properties matches every font. The object set names the properties to
  // return, and its argument list must end with a null pointer.
  std::unique_ptr<FcPattern, PatternFree> all(FcPatternCreate());
  std::unique_ptr<FcObjectSet, ObjectSetFree> fields(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr));
  if (!all || !fields) return std::unexpected("failed to access source");
  std::unique_ptr<FcFontSet, FontSetFree> fonts(FcFontList(config.get(), all.get(), fields.get()));
  if (!fonts) return std::unexpected("failed to access source");

  std::string locale = user_locale();
  std::vector<std::string> families;
  families.reserve(std::size_t(fonts->nfont));
  for (int i = 0; i < fonts->nfont; ++i) {
    std::string name = pick_family_name(names_of(fonts->fonts[i]), locale);
    // A pattern without a usable name gives an empty string and is left out.
    if (!name.empty()) families.push_back(std::move(name));
  }
  // Several patterns can yield the same family name, so duplicates are dropped here.
  sort_unique(families);
  return families;
}

}  // namespace calvenor::settings
