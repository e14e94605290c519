/*
 * Two verbs that work on help files. runHcVerb layers command-line options over the compiler
 * settings from quillon.ini, checks the source, runs compileHelp, and reports warnings, errors,
 * statistics and copy failures. runDumpVerb opens a compiled help file and prints its index, then
 * each topic's lines and links in file order. Diagnostics go to standard error as
 * "file:line:column: text" or "file: text", and results go to standard output, with code page 437
 * text converted to UTF-8.
 */
#include "cli/HelpVerbs.h"

#include <cstdio>
#include <map>
#include <optional>

#include "cli/TerminalProgress.h"
#include "common/Cp437.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "common/Progress.h"
#include "common/TextPosition.h"
#include "compiler/HelpCompiler.h"
#include "compiler/LineReader.h"
#include "helpfile/ColourMarks.h"
#include "helpfile/HelpFile.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

namespace {

std::string forPeople(const std::string& cp437) { return cp437TextToUtf8(cp437); }

int usageError(const char* text) {
  std::fprintf(stderr, "quillon: %s\n", text);
  return 2;
}

}  // namespace

namespace {

// A diagnostic on standard error, as compilers write them.
void diagnostic(const std::string& file, int64_t position, const std::string& what) {
  // Turns the byte offset into the line and column that compilers print.
  LineColumn lc = lineColumnInFile(file, position);
  std::fprintf(stderr, "%s:%ld:%ld: %s\n", file.c_str(), lc.line, lc.column, forPeople(what).c_str());
}

// About a whole file (an output, a file that is no source).
void fileDiagnostic(const std::string& file, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", file.c_str(), forPeople(what).c_str());
}

std::string errorText(int code, const std::string& message) { return "error " + std::to_string(code) + ": " + message; }

}  // namespace

int runHcVerb(const std::vector<std::string>& args) {
  std::string source;
  CompilerOptions options;
  std::string ini;
  // Settings from the ini file come first; the flags below can only switch options on or replace
  // targets.
  if (readFile("quillon.ini", ini)) readCompilerSettings(ini, options);
  CompileTarget target;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--compress")
      options.compressedHelp = true;
    else if (a == "--include-file")
      options.createInclude = true;
    else if (a == "--twice")
      options.compileTwice = true;
    else if (a == "--target" && i + 1 < args.size()) {
      std::optional<HelpTarget> t = parseHelpTarget(args[++i]);
      if (!t) return usageError("--target takes cpp or pascal");
      target.helpTarget = *t;
    } else if ((a == "--copy-help" || a == "--copy-symbols") && i + 1 < args.size())
      (a == "--copy-help" ? target.copyHelpDirs : target.copySymbolDirs) = args[++i];
    else if (!a.empty() && a[0] == '-')
      return usageError(("unknown option " + a).c_str());
    else if (source.empty())
      source = a;
    else
      return usageError("hc takes one help source");
  }
  if (source.empty())
    return usageError(
        "usage: quillon hc SOURCE.TXT [--compress] [--include-file] [--twice] [--copy-help LIST] [--copy-symbols "
        "LIST] [--target cpp|pascal]");
  PathParts parts = splitPath(source);
  target.name = parts.name;
  // A bare file name puts the outputs in the current directory.
  target.directory = parts.dir.empty() ? "." : parts.dir;
  {
    // Refused before the compile starts, so that nothing of before is touched.
    RegularFile f = openRegularFile(source, kMaxSourceFileSize);
    if (f.status != ReadStatus::ok) {
      // Reported as ecFindStream at position 0. A missing file gets only that error; any other
      // status adds a note with the reason.
      diagnostic(source, 0, errorText(ecFindStream, compilerMessage(ecFindStream)));
      if (f.status != ReadStatus::missing) fileDiagnostic(source, std::string("note: ") + readStatusText(f.status));
      return 1;
    }
  }

  TerminalProgress progress(stderr);
  CompileResult r = compileHelp(target, options, 0, progress);
  // The progress output is closed before any result or diagnostic lines are printed.
  progress.close();
  // Unresolved forward references are warnings at their own file position and do not change the
  // exit code.
  for (const UnresolvedReference& u : r.unresolved)
    diagnostic(
        u.file, u.filePosition,
        "warning " + std::to_string(wcUnresolvedForward) + ": " + compilerMessage(wcUnresolvedForward) + ": " + u.name);
  if (r.fatal()) {
    std::string file = r.errorFile.empty() ? source : r.errorFile;
    // Output failures have no source position, so they are reported against the whole file.
    if (r.outputFailed)
      fileDiagnostic(file, errorText(r.status, r.message()));
    else
      diagnostic(file, r.errorPosition, errorText(r.status, r.message()));
    // The note names its own file when it has one, otherwise the error's file.
    if (!r.note.empty()) fileDiagnostic(r.noteFile.empty() ? file : r.noteFile, "note: " + r.note);
    return 1;
  }
  // A missing include only warns here; the compile still counts as a success.
  if (r.status == wcIncludeNotFound)
    diagnostic(r.errorFile, r.errorPosition, "warning " + std::to_string(r.status) + ": " + r.message());
  // The statistics window's lines, without the prompt to press a key.
  std::string stats = plainStatusText(statisticsText(r));
  // Erasing from the last newline drops the final line, the key prompt. Trailing newlines are then
  // stripped, so printf adds exactly one.
  size_t last = stats.rfind('\n');
  if (last != std::string::npos) stats.erase(last);
  while (!stats.empty() && stats.back() == '\n') stats.pop_back();
  std::printf("%s\n", forPeople(stats).c_str());
  // The help file and constants are in place; a copy that failed is still
  // work asked for and not done.
  std::fflush(stdout);
  // Each failed copy reports an error and, when there is a detail, a note; any failure makes the
  // exit code 1.
  for (const CopyFailure& f : r.copyFailures) {
    fileDiagnostic(f.target, errorText(f.code, compilerMessage(static_cast<uint16_t>(f.code))));
    if (!f.detail.empty()) fileDiagnostic(f.target, "note: " + f.detail);
  }
  return r.copyFailures.empty() ? 0 : 1;
}

namespace {

// A display line as the viewer shows it: colour marks hidden, "##" one "#",
// hard spaces as blanks unless raw.
std::string hideColourMarks(const std::string& line, bool raw) {
  // shownText hides the marks. Unless raw is set, each '\xff' byte, the hard space, then becomes a
  // blank.
  std::string out = shownText(line);
  if (!raw)
    for (char& c : out)
      if (c == '\xff') c = ' ';
  return out;
}

}  // namespace

int runDumpVerb(const std::vector<std::string>& args) {
  std::string path;
  int width = 78;
  bool raw = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--raw")
      raw = true;
    else if (a == "--width" && i + 1 < args.size()) {
      ParsedNumber n = parseNumber(args[++i]);
      // The width must be 1 to 1000; without the option it is 78.
      if (!n.valid || n.value < 1 || n.value > 1000) return usageError("--width takes a number from 1 to 1000");
      width = static_cast<int>(n.value);
    } else if (!a.empty() && a[0] == '-')
      return usageError(("unknown option " + a).c_str());
    else if (path.empty())
      path = a;
    else
      return usageError("dump takes one help file");
  }
  if (path.empty()) return usageError("usage: quillon dump FILE.HLP [--width N] [--raw]");
  // Raw output prints the bytes untouched; otherwise text is converted to UTF-8.
  auto text = [&](const std::string& s) { return raw ? s : forPeople(s); };

  int version = 0;
  ReadStatus why = ReadStatus::ok;
  std::unique_ptr<THelpFile> help = openHelpFile(path, &version, &why);
  if (!help) {
    // A null result with an ok status means the file was read but is not a help file.
    if (why == ReadStatus::ok)
      std::fprintf(stderr, "%s: %s\n", path.c_str(), msg::kNotAHelpFile);
    else
      std::fprintf(stderr, "%s: %s\n", path.c_str(), readStatusText(why));
    return 1;
  }
  const THelpIndex& index = help->index();
  // A multimap, because several contexts can name the same topic position.
  std::multimap<int32_t, uint16_t> contextsAt;
  std::printf("Help file %s, version %d%s\n", path.c_str(), version,
              help->layout() == THelpFile::CppPort ? ", C++ port framing" : "");
  std::printf("Index:\n");
  for (int slot = 0; slot < index.slotCount(); ++slot) {
    // When isVersion60(), the slot number is the context and slots with position 0 or less are
    // skipped; otherwise each slot stores its own context.
    uint16_t ctx = index.isVersion60() ? static_cast<uint16_t>(slot) : index.contextAt(slot);
    int32_t pos = index.positionAt(slot);
    if (index.isVersion60() && pos <= 0) continue;
    std::printf("  %5u  %d\n", ctx, pos);
    contextsAt.emplace(pos, ctx);
  }
  // Every topic object from the first to the index, in file order.
  int32_t pos = 12;
  int exitCode = 0;
  // Topics lie back to back up to the index, and each read leaves the stream at the next topic.
  while (pos < help->indexPosition()) {
    Stream* s = help->stream();
    std::unique_ptr<THelpTopic> topic = help->readTopicAt(pos);
    if (!topic) {
      // Flushes standard output so the dump so far appears before the error. The exit code becomes
      // 1, but everything already printed stays.
      std::fflush(stdout);
      std::fprintf(stderr, "%s: the topic at %d cannot be read\n", path.c_str(), pos);
      exitCode = 1;
      break;
    }
    int32_t next = static_cast<int32_t>(s->position());
    std::printf("\nTopic at %d, contexts:", pos);
    auto range = contextsAt.equal_range(pos);
    if (range.first == range.second) std::printf(" none");
    for (auto it = range.first; it != range.second; ++it) std::printf(" %u", it->second);
    std::printf("\n");
    // Lines are wrapped to the chosen width and numbered from 1.
    topic->setWidth(width);
    int lines = topic->numLines();
    for (int n = 1; n <= lines; ++n) std::printf("  | %s\n", text(hideColourMarks(topic->getLine(n), raw)).c_str());
    // Link texts out of the topic's whole text.
    std::string all;
    for (const TParagraph& p : topic->paragraphs()) all += p.text;
    for (const TCrossRef& c : topic->crossRefs()) {
      std::string linkText;
      // Link offsets count from 1 into the joined paragraph text: offset 1 with length 4 gives the
      // first four characters. An offset out of range prints an empty link text.
      if (c.offset >= 1 && c.offset - 1u < all.size()) linkText = all.substr(c.offset - 1, c.length);
      std::printf("  link \"%s\" -> %u\n", text(hideColourMarks(linkText, raw)).c_str(), c.ref);
    }
    // Stops when the stream did not move forward, so an unreadable layout cannot loop forever.
    if (next <= pos) break;
    pos = next;
  }
  return exitCode;
}

}  // namespace quillon
