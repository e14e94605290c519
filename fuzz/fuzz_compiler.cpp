// Compiles arbitrary bytes as a help source (with a small include file
// beside it), so the line reader, the topic reader, the numbering and the
// writer all see hostile input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "compiler/HelpCompiler.h"
#include "helpfile/HelpFile.h"
#include "platform/Paths.h"

using namespace quillon;

namespace {

struct Scratch {
  Scratch() {
    char tmpl[] = "/tmp/quillon-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl) || ::chdir(tmpl) != 0) std::abort();
    makeDirectory("P");
    writeFileAtomically("P/inc.ic", ".topic Included\r\nsome {text}\r\n.include P/inc.ic\r\n");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  std::string source(reinterpret_cast<const char*>(data), size);
  if (!writeFileAtomically("P/P.TXT", source)) return 0;
  CompilerOptions options;
  options.compressedHelp = size % 2 == 1;
  CompileTarget target{"P", "P", "", ""};
  NoProgress progress;
  CompileResult r = compileHelp(target, options, 10, progress);
  // Whatever the source, a compile either fails or leaves a help file that
  // reads as one.
  if (!r.fatal() && helpFileVersion("P/P.HLP") != 70) __builtin_trap();
  return 0;
}
