#include "settings/system_fonts.hpp"

#include "settings/font_names.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace calvenor::settings {
namespace {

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

}  // namespace

std::expected<std::vector<std::string>, std::string> system_font_families() {
  // A configuration of our own: each call sees the fonts installed now.
  std::unique_ptr<FcConfig, ConfigFree> config(FcInitLoadConfigAndFonts());
  if (!config) return std::unexpected("failed to access source");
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
    if (!name.empty()) families.push_back(std::move(name));
  }
  sort_unique(families);
  return families;
}

}  // namespace calvenor::settings
