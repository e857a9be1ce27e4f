#pragma once
// Pieces of the facilities that other framework files and the tests use.
#include "framework/app.hpp"

#include <expected>
#include <map>
#include <string>
#include <vector>

namespace fw {

// The operating-system values placed into every page.
json os_values();

// Saved window geometry by label, as kept in the window-state file.
using GeometryMap = std::map<std::string, Geometry>;
GeometryMap parse_geometry(std::string_view text);
std::string dump_geometry(const GeometryMap& saved);

void register_path_ops(App& app);
void register_menu_ops(App& app);

}  // namespace fw
