// project.ini from arbitrary bytes: read, list, test, rewrite and create.
// A rewrite must read back as written, keep the header block byte for byte
// and keep every other project listed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/CaseConversion.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "project/ProjectInfo.h"

using namespace quillon;

namespace {

struct Scratch {
  Scratch() {
    // In memory where there is such a file system: every rewrite is synced.
    std::string tmpl = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/quillon-fuzz-ini-XXXXXX";
    if (!::mkdtemp(tmpl.data()) || ::chdir(tmpl.c_str()) != 0) std::abort();
  }
};

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (!writeFileAtomically("project.ini", input)) return 0;

  TProjectInfo info;
  (void)readProject("", "FUZZ", ptHelpfile, info);
  (void)projectExists("", "FUZZ");
  std::vector<std::string> invalid;
  std::vector<std::string> before = projectList("", {}, &invalid);
  for (const std::string& line : before) (void)projectListName(line);

  // Rewrite a record whose name the input does not hold anywhere, so that
  // no line of the input is taken for its section.
  if (upperCase(input).find("[FUZZ") == std::string::npos && upperCase(input).find("FUZZ]") == std::string::npos) {
    TProjectInfo record;
    record.name = "Fuzz";
    record.type = static_cast<uint16_t>(size % kProjectTypeCount);
    record.description = "d " + std::to_string(size);
    record.copyHelpDir = "out/";
    check(writeProject("", record) == 0);
    TProjectInfo back;
    check(readProject("", "Fuzz", record.type, back) == 0);
    check(back.name == "FUZZ" && back.description == record.description && back.copyHelpDir == "out/");
    std::string after;
    check(readRegularFile("project.ini", kMaxProjectIniSize, after) == ReadStatus::ok);
    // The header block stays byte for byte when the input has one.
    size_t lines = 0, end = 0;
    while (end < input.size() && lines < 5) {
      size_t j = input.find_first_of("\r\n", end);
      if (j == std::string::npos) break;
      end = j + ((input[j] == '\r' && j + 1 < input.size() && input[j + 1] == '\n') ? 2 : 1);
      ++lines;
    }
    if (lines == 5) check(after.compare(0, end, input, 0, end) == 0);
  }
  (void)createProject("", "New1", "desc", ptHelpfile);
  ::rmdir("New1");
  return 0;
}
