/*
 * Settles a page's call: resolves it with the value or rejects it with the error text.
 */
#include "shell/commands.hpp"

namespace calvenor::shell {

void answer(const fw::Invocation& inv, const std::expected<fw::json, std::string>& r) {
  if (r)
    inv.resolve(*r);
  else
    inv.reject(r.error());
}

}  // namespace calvenor::shell
