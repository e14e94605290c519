#include "cli/HelpVerbs.h"

#include <cstdio>
#include <map>

#include "common/Cp437.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "common/TextPosition.h"
#include "compiler/HelpCompiler.h"
#include "helpfile/HelpFile.h"
#include "platform/Paths.h"

namespace quillon {

namespace {

std::string forPeople(const std::string& cp437) { return cp437TextToUtf8(cp437); }

int usageError(const char* text) {
  std::fprintf(stderr, "quillon: %s\n", text);
  return 2;
}

}  // namespace

int runHcVerb(const std::vector<std::string>& args) {
  std::string source;
  CompilerOptions options;
  std::string ini;
  if (readFile("quillon.ini", ini)) readCompilerSettings(ini, options);
  CompileTarget target;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--compress") options.compressedHelp = true;
    else if (a == "--include-file") options.createInclude = true;
    else if (a == "--twice") options.compileTwice = true;
    else if ((a == "--copy-help" || a == "--copy-symbols") && i + 1 < args.size())
      (a == "--copy-help" ? target.copyHelpDirs : target.copySymbolDirs) = args[++i];
    else if (!a.empty() && a[0] == '-') return usageError(("unknown option " + a).c_str());
    else if (source.empty()) source = a;
    else return usageError("hc takes one help source");
  }
  if (source.empty()) return usageError("usage: quillon hc SOURCE.TXT [--compress] [--include-file] [--twice] [--copy-help LIST] [--copy-symbols LIST]");
  PathParts parts = splitPath(source);
  target.name = parts.name;
  target.directory = parts.dir.empty() ? "." : parts.dir;
  if (!fileExists(source)) {
    std::printf("%s:1:1: error %d: %s\n", source.c_str(), ecFindStream, compilerMessage(ecFindStream).c_str());
    return 1;
  }

  NoProgress progress;
  CompileResult r = compileHelp(target, options, 0, progress);
  for (const UnresolvedReference& u : r.unresolved) {
    LineColumn lc = lineColumnInFile(u.file, u.filePosition);
    std::printf("%s:%ld:%ld: warning %d: %s: %s\n", u.file.c_str(), lc.line, lc.column, wcUnresolvedForward,
                compilerMessage(wcUnresolvedForward).c_str(), forPeople(u.name).c_str());
  }
  if (r.fatal()) {
    std::string file = r.errorFile.empty() ? source : r.errorFile;
    LineColumn lc = lineColumnInFile(file, r.errorPosition);
    std::printf("%s:%ld:%ld: error %d: %s\n", file.c_str(), lc.line, lc.column, r.status,
                forPeople(r.message()).c_str());
    return 1;
  }
  if (r.status == wcIncludeNotFound) {
    LineColumn lc = lineColumnInFile(r.errorFile, r.errorPosition);
    std::printf("%s:%ld:%ld: warning %d: %s\n", r.errorFile.c_str(), lc.line, lc.column, r.status,
                forPeople(r.message()).c_str());
  }
  // The statistics window's lines, without the prompt to press a key.
  std::string stats = plainStatusText(statisticsText(r));
  size_t last = stats.rfind('\n');
  if (last != std::string::npos) stats.erase(last);
  while (!stats.empty() && stats.back() == '\n') stats.pop_back();
  std::printf("%s\n", forPeople(stats).c_str());
  return 0;
}

namespace {

// A display line as the viewer shows it: colour marks hidden, "##" one "#".
std::string hideColourMarks(const std::string& line, bool raw) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '#' && i + 1 < line.size()) {
      char d = line[i + 1];
      bool hex = (d >= '0' && d <= '9') || (d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F');
      if (hex || d == '!') {
        ++i;
        continue;
      }
      if (d == '#') {
        out += '#';
        ++i;
        continue;
      }
    }
    out += (!raw && c == '\xff') ? ' ' : c;
  }
  return out;
}

}  // namespace

int runDumpVerb(const std::vector<std::string>& args) {
  std::string path;
  int width = 78;
  bool raw = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--raw") raw = true;
    else if (a == "--width" && i + 1 < args.size()) {
      ParsedNumber n = parseNumber(args[++i]);
      if (!n.valid || n.value < 1 || n.value > 1000) return usageError("--width takes a number from 1 to 1000");
      width = static_cast<int>(n.value);
    } else if (!a.empty() && a[0] == '-') return usageError(("unknown option " + a).c_str());
    else if (path.empty()) path = a;
    else return usageError("dump takes one help file");
  }
  if (path.empty()) return usageError("usage: quillon dump FILE.HLP [--width N] [--raw]");
  auto text = [&](const std::string& s) { return raw ? s : forPeople(s); };

  int version = 0;
  std::unique_ptr<THelpFile> help = openHelpFile(resolvePath(path), &version);
  if (!help) {
    std::printf("%s: %s\n", path.c_str(), msg::kNotAHelpFile);
    return 1;
  }
  const THelpIndex& index = help->index();
  std::multimap<int32_t, uint16_t> contextsAt;
  std::printf("Help file %s, version %d\n", path.c_str(), version);
  std::printf("Index:\n");
  for (int slot = 0; slot < index.slotCount(); ++slot) {
    uint16_t ctx = index.isVersion60() ? static_cast<uint16_t>(slot) : index.contextAt(slot);
    int32_t pos = index.positionAt(slot);
    if (index.isVersion60() && pos <= 0) continue;
    std::printf("  %5u  %d\n", ctx, pos);
    contextsAt.emplace(pos, ctx);
  }
  // Every topic object from the first to the index, in file order.
  int32_t pos = 12;
  int exitCode = 0;
  while (pos < help->indexPosition()) {
    Stream* s = help->stream();
    std::unique_ptr<THelpTopic> topic = help->readTopicAt(pos);
    if (!topic) {
      std::printf("%s: the topic at %d cannot be read\n", path.c_str(), pos);
      exitCode = 1;
      break;
    }
    int32_t next = static_cast<int32_t>(s->position());
    std::printf("\nTopic at %d, contexts:", pos);
    auto range = contextsAt.equal_range(pos);
    if (range.first == range.second) std::printf(" none");
    for (auto it = range.first; it != range.second; ++it) std::printf(" %u", it->second);
    std::printf("\n");
    topic->setWidth(width);
    int lines = topic->numLines();
    for (int n = 1; n <= lines; ++n) std::printf("  | %s\n", text(hideColourMarks(topic->getLine(n), raw)).c_str());
    // Link texts out of the topic's whole text.
    std::string all;
    for (const TParagraph& p : topic->paragraphs()) all += p.text;
    for (const TCrossRef& c : topic->crossRefs()) {
      std::string linkText;
      if (c.offset >= 1 && c.offset - 1u < all.size()) linkText = all.substr(c.offset - 1, c.length);
      std::printf("  link \"%s\" -> %u\n", text(hideColourMarks(linkText, raw)).c_str(), c.ref);
    }
    if (next <= pos) break;
    pos = next;
  }
  return exitCode;
}

}  // namespace quillon
