/*
 * Feeds dialogs from a folder of JSON files, one file per call, so that a sequence of dialogs is
 * answered in name order.
 */
#include "facilities/dialog_responder.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fw {

std::optional<json> take_test_answer(const App& app) {
  if (!app.context().allow_automation) return std::nullopt;
  const char* dir = std::getenv("CALVENOR_TEST_DIALOGS");
  if (!dir || !*dir) return std::nullopt;
  namespace stdfs = std::filesystem;
  std::vector<stdfs::path> files;
  std::error_code ec;
  for (stdfs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (files.empty()) return std::nullopt;
  // Paths compare as text: "10.json" is taken before "2.json".
  auto oldest = *std::min_element(files.begin(), files.end());
  std::ifstream in(oldest);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Removed before parsing, so a malformed file is used up too and does not hold back the next.
  stdfs::remove(oldest, ec);
  json answer = json::parse(text, nullptr, false);
  if (answer.is_discarded()) return std::nullopt;
  return answer;
}

}  // namespace fw
