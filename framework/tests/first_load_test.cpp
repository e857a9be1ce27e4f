/*
 * Runs `worth_retrying` over a table of GLib and WebKit errors: failures of the connection are
 * worth another try, while cancelled loads, policy interruptions and unknown hosts are not.
 */
#include "first_load.hpp"

#include <gtest/gtest.h>

namespace {

// The domain is a GQuark, a number registered while the program runs, so the table is filled
// inside the test and not as a compile-time constant.
struct Case {
  GQuark domain;
  int code;
  bool retried;
};

TEST(FirstLoad, OnlyTransportFailuresAreTriedAgain) {
  const Case cases[] = {
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, true},
      {G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT, true},  // "Connection terminated unexpectedly"
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, true},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, true},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, true},
      // A load replaced by another (the retry's own) must not start a third.
      {G_IO_ERROR, G_IO_ERROR_CANCELLED, false},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, false},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, false},
      {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, false},
  };
  for (const auto& c : cases) {
    // The pointer owns the error and frees it at the end of each round.
    fw::gerror_ptr e(g_error_new_literal(c.domain, c.code, "x"));
    EXPECT_EQ(fw::worth_retrying(e.get()), c.retried) << g_quark_to_string(c.domain) << " " << c.code;
  }
  // No error at all is a valid argument and means no retry.
  EXPECT_FALSE(fw::worth_retrying(nullptr));
}

}  // namespace
