#pragma once
// Runs a verb in the test's process with its standard output and standard
// error captured: results and diagnostics apart.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quillon::testing {

struct VerbRun {
  int code;
  std::string out;  // results
  std::string err;  // diagnostics
};

template <typename Run>
VerbRun captureVerb(Run run) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = run();
  std::fflush(stdout);
  std::fflush(stderr);
  std::string out = ::testing::internal::GetCapturedStdout();
  return {code, out, ::testing::internal::GetCapturedStderr()};
}

}  // namespace quillon::testing
