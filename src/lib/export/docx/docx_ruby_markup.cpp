/*
 * Scans WordprocessingML with regular expressions instead of building a tree. rewrite_document_xml
 * steps through run and text openings, remembers the current run's properties, and sends each
 * stretch of character data through replace_ruby_markup twice, first for the barred notation and
 * then for kanji runs. Everything between those stretches is copied verbatim. The patterns are
 * compiled on first use and shared afterwards.
 */
#include "export/docx/docx_ruby_markup.hpp"

// Must come before the include: it makes the unsuffixed pcre2 names refer to the 8-bit library,
// which matches UTF-8 text.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace calvenor::pandoc {

namespace {

struct MatchDataDeleter {
  void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

pcre2_code* code_of(const RubyPattern& p) { return static_cast<pcre2_code*>(p.code()); }

std::string_view group(std::string_view subject, const PCRE2_SIZE* ovector, int n) {
  // A group that took no part in the match has no offsets; it is reported as empty, which callers
  // use to tell the alternatives apart.
  if (ovector[2 * n] == PCRE2_UNSET) return {};
  return subject.substr(ovector[2 * n], ovector[2 * n + 1] - ovector[2 * n]);
}

std::string pcre2_message(int code) {
  PCRE2_UCHAR buffer[256];
  pcre2_get_error_message(code, buffer, sizeof buffer);
  return reinterpret_cast<const char*>(buffer);
}

// Run openings (with the run's own properties, when they come first) and
// text-element openings; nothing else of the markup matters here.
const RubyPattern& markup_token_pattern() {
  // The lookaheads demand the end of the element name, so <w:rPr> is not taken for a run nor
  // <w:tab/> for a text element.
  static const RubyPattern p(R"(<w:r(?=[\s>])[^>]*>(?:\s*(<w:rPr(?:\s[^>]*)?>.*?</w:rPr>))?|(<w:t(?=[\s>/])[^>]*>))");
  return p;
}

}  // namespace

void RubyPatternDeleter::operator()(void* code) const { pcre2_code_free(static_cast<pcre2_code*>(code)); }

RubyPattern::RubyPattern(std::string_view source) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), PCRE2_UTF | PCRE2_DOTALL,
                            &error, &offset, nullptr));
  // The result is ignored because JIT only adds speed; without it pcre2_match interprets the
  // pattern.
  if (code_) pcre2_jit_compile(code_of(*this), PCRE2_JIT_COMPLETE);
}

// sc=Han is the Script property: PCRE2's bare \p{Han} follows Script_Extensions
// and would take 〆 and 。 as kanji.
const RubyPattern& explicit_ruby_pattern() {
  static const RubyPattern p("[\\|｜]([^《<]+)《([^》>]+)》");
  return p;
}

const RubyPattern& kanji_run_ruby_pattern() {
  // The reading may not contain >, so in the second pass a match cannot run across a tag the first
  // pass inserted.
  static const RubyPattern p("([\\p{sc=Han}]+)《([^》>]+)》");
  return p;
}

// Splits the run around each match. For 今日は漢字《かんじ》を the kanji run before 《 is only 漢字: 今日は stays
// in the open run, which is closed, a ruby run holds 漢字 and かんじ, and a new run is opened for を.
// The last run is left open because the caller's XML already has its closing tags.
std::string replace_ruby_markup(const RubyPattern& pattern, std::string_view text, std::string_view run_properties) {
  MatchData match(pcre2_match_data_create_from_pattern(code_of(pattern), nullptr));
  std::string out;
  std::size_t copied = 0;
  while (copied < text.size()) {
    const int rc = pcre2_match(code_of(pattern), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), copied, 0,
                               match.get(), nullptr);
    if (rc < 0) break;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match.get());
    out.append(text.substr(copied, ov[0] - copied));
    out.append(
        "</w:t></w:r><w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"center\"/><w:hps w:val=\"12\"/>"
        "<w:hpsRaise w:val=\"21\"/><w:hpsBaseText w:val=\"21\"/><w:lid w:val=\"ja-JP\"/></w:rubyPr>"
        "<w:rt><w:r><w:rPr><w:sz w:val=\"12\"/><w:szCs w:val=\"12\"/></w:rPr><w:t>");
    out.append(group(text, ov, 2));
    out.append("</w:t></w:r></w:rt><w:rubyBase><w:r>");
    out.append(run_properties);
    out.append("<w:t>");
    out.append(group(text, ov, 1));
    out.append("</w:t></w:r></w:rubyBase></w:ruby></w:r><w:r>");
    out.append(run_properties);
    // Without the attribute, spaces at the start or end of the remaining text could be dropped.
    out.append("<w:t xml:space=\"preserve\">");
    copied = ov[1];
  }
  out.append(text.substr(copied));
  return out;
}

std::expected<std::string, std::string> rewrite_document_xml(std::string_view xml) {
  const auto* token = code_of(markup_token_pattern());
  MatchData match(pcre2_match_data_create_from_pattern(token, nullptr));
  std::string out;
  out.reserve(xml.size() + xml.size() / 8);
  std::string_view run_properties;
  std::size_t pos = 0;
  uint32_t options = 0;  // the first match checks the whole text for UTF-8
  for (;;) {
    const int rc = pcre2_match(token, reinterpret_cast<PCRE2_SPTR>(xml.data()), xml.size(), pos, options,
                               match.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) return std::unexpected("word/document.xml is not valid UTF-8: " + pcre2_message(rc));
    options = PCRE2_NO_UTF_CHECK;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match.get());
    out.append(xml.substr(pos, ov[1] - pos));
    pos = ov[1];
    const auto text_open = group(xml, ov, 2);
    if (text_open.empty()) {
      // A run without properties sets this to empty, so formatting from an earlier run does not
      // carry over.
      run_properties = group(xml, ov, 1);
      continue;
    }
    if (text_open.ends_with("/>")) continue;
    // A literal < must be escaped in XML character data, so the next one ends the text.
    const auto end = xml.find('<', pos);
    const auto data = xml.substr(pos, (end == std::string_view::npos ? xml.size() : end) - pos);
    // The barred form goes first; otherwise the kanji pass would take the base of ｜漢字《かんじ》 and
    // leave the bar behind as text.
    out.append(replace_ruby_markup(kanji_run_ruby_pattern(),
                                   replace_ruby_markup(explicit_ruby_pattern(), data, run_properties), run_properties));
    pos += data.size();
  }
  out.append(xml.substr(pos));
  return out;
}

}  // namespace calvenor::pandoc
