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
extern const std::string_view wire;  // defines fwWire; prepended to both
}  // namespace scripts

// JSON object of values every page receives at start (label aside).
std::string page_init_json(App& app, const std::string& label);

// The facilities' page members: JS functions `(host) => {...}` that the
// page API runs on itself, in order, before it is frozen.
std::vector<std::string> page_scripts(App& app);

}  // namespace fw
