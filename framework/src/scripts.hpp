#pragma once
// Scripts the framework injects into its own pages.
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class App;

namespace scripts {
extern const std::string_view relay;
extern const std::string_view page_api;
}  // namespace scripts

// JSON object of values every page receives at start (label aside).
std::string page_init_json(App& app, const std::string& label);

// Facility page members injected after the page API, in order.
std::vector<std::string> page_scripts(App& app);

}  // namespace fw
