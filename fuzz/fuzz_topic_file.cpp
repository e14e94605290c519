// A topic file from arbitrary bytes: parsed, loaded into a project, every
// topic changed and the file saved, then loaded again. Saving keeps the
// number of topics, and the entries describe the file as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/DateTime.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "project/TopicStore.h"

using namespace quillon;

namespace {

struct Scratch {
  Scratch() {
    // In memory where there is such a file system: every rewrite is synced.
    std::string tmpl = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/quillon-fuzz-topics-XXXXXX";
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
  for (const ParsedTopic& t : parseTopicFile(input)) check(t.start <= t.end && t.end <= input.size());
  (void)topicSaveForm(input);

  std::system("rm -rf P");
  makeDirectory("P");
  if (!writeFileAtomically("P/A.IC", input)) return 0;
  NoProgress progress;
  HelpProject p("", "P", StoreSettings{size % 2 == 0, true, true}, progress);
  LoadResult loaded = p.loadAll();
  const size_t count = p.topics().size();
  for (const auto& e : p.topics()) {
    if (!e->hasText) continue;
    e->text += "changed\r\n";
    e->state = tsChanged;
  }
  check(p.saveAll() == srSaved);
  if (!loaded.tooBig) {
    HelpProject q("", "P", StoreSettings{}, progress);
    q.loadAll();
    check(q.topics().size() == count);
    std::string written;
    check(readRegularFile("P/A.IC", int64_t{1} << 30, written) == ReadStatus::ok);
    for (size_t i = 0; i < count; ++i) {
      const TTopicEntry* mine = p.topics().at(i);
      check(written.compare(mine->start, mine->text.size(), mine->text) == 0);
    }
  }
  // A new topic goes in whole, or not at all.
  if (p.newTopic("Fuzzed topic", DateTimeValue{2024, 1, 2, 3, 4, 5}) == NewTopicResult::created)
    check(p.saveAll() == srSaved && p.find("Fuzzed topic") != nullptr);
  return 0;
}
