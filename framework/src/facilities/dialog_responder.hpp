#pragma once
// Scripted dialog answers for the end-to-end tests.
#include "app_impl.hpp"

#include <optional>

namespace fw {

// Under automation, with CALVENOR_TEST_DIALOGS naming a folder: takes the
// oldest answer file there (by name), removes it and returns its JSON.
// nullopt: no answer waiting, show the real dialog.
std::optional<json> take_test_answer(const App& app);

}  // namespace fw
