#pragma once

namespace quillon {

// Exit codes: 0 success (warnings included), 1 the work failed, 2 bad usage.
int runCli(int argc, char** argv);

}  // namespace quillon
