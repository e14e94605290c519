#include "compiler/HelpCompiler.h"

#include <memory>

#include "common/CopyTargets.h"
#include "common/FileErrors.h"
#include "common/WarningsFile.h"
#include "compiler/CppConstants.h"
#include "compiler/IndexPage.h"
#include "compiler/LineReader.h"
#include "compiler/ReferenceTable.h"
#include "compiler/TopicNumbering.h"
#include "compiler/TopicReader.h"
#include "helpfile/CppHelpFraming.h"
#include "helpfile/HelpFile.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"

namespace quillon {

void CompileState::raise(uint16_t code) {
  status = code;
  if (reader && reader->level() >= 1) {
    Stream* s = reader->currentStream();
    if (s && s->ok()) {
      errorPosition = s->position();
      errorPositionSet = true;
      errorFile = reader->currentFile();
    }
  }
}

void CompileState::showProgress() {
  if (!progress.shown()) return;
  std::string bar;
  int filled = 0;
  if (expectedTopics > 0) {
    uint64_t f = static_cast<uint64_t>(pages) * 40 / expectedTopics;
    filled = f > 40 ? 40 : static_cast<int>(f);
  }
  bar.append(filled, '\xb1');
  bar.append(40 - filled, '\xb0');
  progress.text("\r\x03Page " + std::to_string(pages) + " at line " + std::to_string(lines) + "\r#$2f\x03" + bar);
}

std::string CompileResult::message() const { return compilerMessage(status, errorArgument); }

std::string statisticsText(const CompileResult& r) {
  std::string t;
  t += " Lines:       " + std::to_string(r.lines) + "\r";
  t += " Pages:       " + std::to_string(r.pages) + "\r";
  t += " Size:        " + std::to_string(r.helpFileSize) + "\r";
  if (r.compressed) {
    uint64_t pct = 0;
    if (r.uncompressedSize > 0) pct = 100 - static_cast<uint64_t>(r.writtenSize) * 100 / r.uncompressedSize;
    t += " Compression: " + std::to_string(static_cast<int64_t>(pct)) + "%\r";
  } else {
    t += " Compression: none\r";
  }
  t += "\r";
  if (r.status != 0 && r.status != wcIncludeNotFound) {
    if (r.warnings == 1)
      t += std::string("#$4f\x03") + msg::kOneWarning + "\r";
    else
      t += "#$4f\x03" + std::to_string(r.warnings) + msg::kWarningsFound + "\r";
    t += "\r";
  }
  t += std::string("#$9f\x03") + msg::kPressAnyKey;
  return t;
}

namespace {

// Takes what is written and keeps nothing.
class DiscardStream : public Stream {
 public:
  int64_t position() const override { return size_; }
  int64_t size() const override { return size_; }
  void seek(int64_t) override {}
  size_t read(void*, size_t) override { return 0; }
  void write(const void*, size_t n) override { size_ += static_cast<int64_t>(n); }

 private:
  int64_t size_ = 0;
};

// An output of the compile, written into a temporary file beside it and put
// in place only when the whole compile has succeeded.
struct PendingOutput {
  std::string path;  // as the messages name it
  std::unique_ptr<FileReplacement> file;
  Stream& stream() { return *file->stream(); }
};

class CompilePass {
 public:
  CompilePass(const CompileTarget& target, CompilerOptions& options, uint32_t expected, Progress& progress)
      : target_(target),
        state_(options, progress),
        reader_(state_),
        topics_(state_, reader_),
        refs_(state_),
        numbering_(state_, refs_) {
    state_.expectedTopics = expected;
  }

  CompileResult run(int32_t& checksumBefore);

 private:
  std::string path(const std::string& ext) const {
    return resolvePath(joinPath(target_.directory, target_.name + ext));
  }
  std::string indexPagePath() const { return resolvePath(joinPath(target_.directory, "TO_INDEX.IC")); }
  void processText(THelpFile& help, Stream& constants);
  void readTopic(THelpFile& help);
  void skipEmptyLines() {
    for (;;) {
      const std::string_view line = reader_.getLine();
      if (!line.empty()) {
        reader_.ungetLine(line);
        return;
      }
    }
  }
  // The help file's stream fails only in writing (or in reading back what
  // it wrote): a failure of the output, not of the source.
  void checkHelpStream(Stream& s) {
    if (!s.ok()) outputFailure(help_.path, s.status(), replaceStatusText(ReplaceStatus::writeFailed));
  }
  // An output that cannot be written: the message names it, and the old
  // outputs stay as they were.
  void outputFailure(const std::string& file, int code, const std::string& why) {
    if (state_.fatal()) return;
    state_.status = static_cast<uint16_t>(code);
    state_.errorFile = file;
    state_.errorPosition = 0;
    state_.errorPositionSet = false;
    state_.noteFile = file;
    state_.note = why;
    state_.outputFailed = true;
  }
  bool prepare(PendingOutput& out, const std::string& file, size_t bufferSize = 65536) {
    out.path = file;
    out.file = std::make_unique<FileReplacement>(file, bufferSize);
    if (out.file->status() == ReplaceStatus::ok) return true;
    outputFailure(file, streamErrorOf(out.file->status()), replaceStatusText(out.file->status()));
    return false;
  }
  bool written(PendingOutput& out) {
    Stream& s = out.stream();
    s.flush();
    if (s.ok()) return true;
    outputFailure(out.path, s.status(), replaceStatusText(ReplaceStatus::writeFailed));
    return false;
  }
  void prepareSideFiles();
  void commitOutputs();

  const CompileTarget& target_;
  CompileState state_;
  LineReader reader_;
  TopicReader topics_;
  ReferenceTable refs_;
  TopicNumbering numbering_;
  struct Definition {
    std::string name;
    uint16_t number;
    ReferenceTable::NameHash hashed;
  };
  // Of the topic being read, kept with their room for the next ones.
  std::string headerLine_;
  std::vector<TopicDefinition> headerDefs_;
  std::vector<Definition> defs_;
  std::vector<TCrossRef> crossRefs_;  // of the topic being read
  std::vector<ParagraphPiece> pieces_;
  TopicLinks links_;  // of the topic being read
  std::vector<UnresolvedReference> unresolved_;
  std::string warningLines_;
  PendingOutput help_, constants_, header_, warnings_, indexPage_;
  static constexpr int64_t kWritebackStep = 2 << 20;
  // A forward link mostly finds its placeholder still in a buffer this
  // large, where it is patched without a read and rewrite of the file.
  static constexpr size_t kHelpBuffer = 1 << 20;
  int64_t nextWriteback_ = kWritebackStep;
};

void CompilePass::readTopic(THelpFile& help) {
  skipEmptyLines();
  std::string& header = headerLine_;
  header.assign(reader_.getLine());
  if (header == kEndOfText) return;  // the end of a file, not a topic

  std::vector<Definition>& defs = defs_;
  defs.clear();
  if (TopicReader::isTopicHeader(header)) {
    ++state_.pages;
    state_.showProgress();
    topics_.parseHeader(header, headerDefs_);
    for (TopicDefinition& d : headerDefs_) {
      if (state_.fatal()) break;
      const ReferenceTable::NameHash hashed = ReferenceTable::hashOf(d.name);
      const Reference* earlier = refs_.find(d.name, hashed);
      if (earlier && earlier->resolved) {
        state_.errorArgument = d.name;
        state_.raiseAt(ecRedefinition, 7);
        break;
      }
      uint16_t n = numbering_.assign(d.name, d.number);
      if (state_.fatal()) break;
      if (target_.helpTarget == HelpTarget::cpp && n > kCppMaxContext) {
        // The C++ port's index has a 16-bit slot count.
        state_.errorArgument = d.name + " (" + std::to_string(n) + ")";
        state_.raise(ecContextBeyondFraming);
        break;
      }
      defs.push_back({std::move(d.name), n, hashed});
    }
  }
  if (state_.fatal()) return;
  state_.currentTopicName = defs.empty() ? std::string() : defs.front().name;

  TopicLinks& links = links_;
  links.clear();
  topics_.beginTopic();
  while (!state_.fatal() && topics_.readParagraph(links)) {}
  if (!state_.fatal()) {
    // The topic goes out as it lies in the topic reader.
    crossRefs_.clear();
    for (size_t i = 0; i < links.size(); ++i)
      crossRefs_.push_back(TCrossRef{static_cast<uint16_t>(i + 1), links[i].offset, links[i].length});
    pieces_.clear();
    for (const TopicReader::Paragraph& p : topics_.paragraphs())
      pieces_.push_back(ParagraphPiece{topics_.text() + p.at, p.size, p.wrap});
    Stream& hs = *help.stream();
    refs_.prefetch(links);
    for (const Definition& d : defs) {
      refs_.resolve(d.name, d.hashed, d.number, links, hs);
      if (state_.fatal()) break;
      help.recordPositionInIndex(d.number);
    }
    if (!state_.fatal()) {
      refs_.lookUp(links);
      // Each cross reference gets its number, or a placeholder to patch.
      help.putTopic(TopicParts{pieces_.data(), pieces_.size(), crossRefs_.data(), crossRefs_.size()},
                    [this](uint16_t i, int64_t position) {
                      return i >= 1 && i <= links_.size() ? refs_.record(links_[i - 1], position) : kUndefinedRef;
                    });
      checkHelpStream(hs);
      // The disk writes the help file while the compile goes on, so that
      // the sync at the end has little left to wait for.
      if (hs.position() >= nextWriteback_ && help_.file) {
        help_.file->startWriteback();
        nextWriteback_ = hs.position() + kWritebackStep;
      }
    }
  }
  if (!state_.fatal()) skipEmptyLines();
  state_.currentTopicName.clear();
}

void CompilePass::processText(THelpFile& help, Stream& constants) {
  while (reader_.level() > 0) {
    if (reader_.levelEnded() || state_.fatal()) {
      state_.accumulatedSize += reader_.closeLevel();
      if (state_.fatal()) break;
      continue;
    }
    readTopic(help);
  }
  if (Stream* hs = help.stream()) refs_.applyPatches(*hs);
  if (!state_.fatal()) refs_.writeConstants(constants, path(".PAS"), warningLines_, &unresolved_);
  if (!state_.fatal() && header_.file)
    header_.stream().writeString(cppConstantsText(refs_.sorted(), state_, target_.name + ".HLP"));
}

// The compiler's section of warning.map and the index page, each prepared
// in full beside its file.
void CompilePass::prepareSideFiles() {
  std::string old;
  const std::string mapPath = warningsFilePath(target_.directory);
  ReadStatus rs = readRegularFile(mapPath, kMaxWarningsFileSize, old);
  if (rs != ReadStatus::ok && rs != ReadStatus::missing) {
    outputFailure(mapPath, streamErrorOf(rs), readStatusText(rs));
    return;
  }
  // The old section goes here too, should its removal at the start have
  // failed: never two sections of the compiler.
  std::string text = withoutWarningsSection(old, msg::kHelpCompilerSection);
  text += std::string(msg::kHelpCompilerSection) + "\r\n\r\n" + warningLines_;
  if (!prepare(warnings_, mapPath)) return;
  warnings_.stream().writeString(text);
  if (!written(warnings_)) return;

  if (reader_.indexLinesRead()) {
    if (!prepare(indexPage_, indexPagePath())) return;
    indexPage_.stream().writeString(indexPageText(reader_.indexEntries(), state_.options));
    written(indexPage_);
  }
}

void CompilePass::commitOutputs() {
  // The disk writes all of them at once; each sync then waits only for its
  // own rest.
  for (PendingOutput* out : {&help_, &constants_, &header_, &warnings_, &indexPage_})
    if (out->file) out->file->startWriteback();
  // All are made durable before any takes its file's place: a failure
  // leaves every old output as it was.
  for (ReplaceStatus (FileReplacement::*step)() : {&FileReplacement::makeDurable, &FileReplacement::commit}) {
    for (PendingOutput* out : {&help_, &constants_, &header_, &warnings_, &indexPage_}) {
      if (!out->file) continue;
      ReplaceStatus st = (out->file.get()->*step)();
      if (st != ReplaceStatus::ok) {
        outputFailure(out->path, streamErrorOf(st), replaceStatusText(st));
        return;
      }
    }
  }
}

// An error in the source leaves no help file or constants that would not
// match it. Through a link the file it names goes, so that the next compile
// writes through the link again.
void removeOutput(const std::string& file) {
  std::string target = replacementTarget(file);
  if (!target.empty() && fileExists(target)) removeFile(target);
}

CompileResult CompilePass::run(int32_t& checksumBefore) {
  Progress& progress = state_.progress;
  CompilerOptions& o = state_.options;
  progress.open(msg::kCompilingTitle, 44, 6);
  state_.firstCounter = state_.firstStart = o.firstStart;
  state_.secondCounter = state_.secondStart = o.secondStart;

  std::string helpPath = path(".HLP"), constPath = path(".PAS"), headerPath = path(".h");
  const bool cpp = target_.helpTarget == HelpTarget::cpp;
  const bool pascalUnit = !cpp || !splitSymbolTargets(target_.copySymbolDirs).pascal.empty();
  // Without a Pascal target the unit is still made, for its warnings, and dropped.
  DiscardStream unusedUnit;
  checksumBefore = indexPageChecksum(indexPagePath());

  CompileResult r;
  int64_t helpSize = 0;
  if (reader_.openMain(path(".TXT")) && prepare(help_, helpPath, kHelpBuffer) &&
      (!pascalUnit || prepare(constants_, constPath)) && (!cpp || prepare(header_, headerPath))) {
    THelpFile help(help_.stream(), cpp ? THelpFile::CppPort : THelpFile::Version70);
    help.writeOptions.compress = o.compressedHelp && !cpp;
    processText(help, pascalUnit ? constants_.stream() : unusedUnit);
    if (Stream* hs = help.stream()) checkHelpStream(*hs);
    r.uncompressedSize = help.writeOptions.uncompressedSize;
    r.writtenSize = help.writeOptions.writtenSize;
    int status = help.done();
    if (!state_.fatal()) {
      if (status != stOk)
        outputFailure(helpPath, status, replaceStatusText(ReplaceStatus::writeFailed));
      else if ((!constants_.file || written(constants_)) && (!header_.file || written(header_)))
        prepareSideFiles();
    }
    helpSize = help_.stream().size();
    if (!state_.fatal()) commitOutputs();
  }
  r.includeLevelLeft = reader_.level();
  while (reader_.level() > 0) reader_.closeLevel();
  // Warnings of an earlier compile would not belong to what is in place
  // now: a compile that did not renew its section removes it. Done here
  // rather than at the start, so that warning.map is written once. A
  // failure here shows when the section is renewed by the next compile.
  const bool warningsRenewed = warnings_.file && warnings_.file->committed();
  // Temporary files of outputs not put in place go.
  help_.file.reset();
  constants_.file.reset();
  header_.file.reset();
  warnings_.file.reset();
  indexPage_.file.reset();
  if (!warningsRenewed) removeWarningsSection(target_.directory, msg::kHelpCompilerSection);
  if (state_.fatal()) {
    if (!state_.outputFailed) {
      removeOutput(helpPath);
      if (pascalUnit) removeOutput(constPath);
      if (cpp) removeOutput(headerPath);
    }
    helpSize = 0;
  } else {
    r.uncompressedSize += static_cast<uint32_t>(helpSize) - r.writtenSize;
    r.writtenSize = static_cast<uint32_t>(helpSize);
  }
  progress.close();
  if (state_.fatal() && state_.errorPositionSet) state_.errorPosition -= reader_.lastLineLength();

  r.status = state_.status;
  r.errorPosition = static_cast<int32_t>(state_.errorPosition);
  r.errorFile = state_.errorFile;
  r.errorArgument = state_.errorArgument;
  r.noteFile = state_.noteFile;
  r.note = state_.note;
  r.outputFailed = state_.outputFailed;
  r.lines = state_.lines;
  r.pages = state_.pages;
  r.warnings = state_.warnings;
  r.helpFileSize = helpSize;
  r.compressed = o.compressedHelp && !cpp;
  r.unresolved = std::move(unresolved_);
  return r;
}

}  // namespace

CompileResult compileHelp(const CompileTarget& target, CompilerOptions& options, uint32_t expectedTopics,
                          Progress& progress) {
  int32_t before = 0;
  CompileResult r = CompilePass(target, options, expectedTopics, progress).run(before);
  r.passes = 1;
  if (options.compileTwice && !r.fatal()) {
    int32_t after = indexPageChecksum(resolvePath(joinPath(target.directory, "TO_INDEX.IC")));
    if (after != before) {
      r = CompilePass(target, options, expectedTopics, progress).run(before);
      r.passes = 2;
    }
  }
  if (!r.fatal()) {
    r.copyFailures = copyToTargets(joinPath(target.directory, target.name + ".HLP"), target.copyHelpDirs, true);
    std::vector<CopyFailure> more;
    if (target.helpTarget == HelpTarget::cpp) {
      const SymbolTargets symbols = splitSymbolTargets(target.copySymbolDirs);
      more = copyToTargets(joinPath(target.directory, target.name + ".h"), symbols.header, true);
      std::vector<CopyFailure> units =
          copyToTargets(joinPath(target.directory, target.name + ".PAS"), symbols.pascal, true);
      more.insert(more.end(), units.begin(), units.end());
    } else {
      more = copyToTargets(joinPath(target.directory, target.name + ".PAS"), target.copySymbolDirs, true);
    }
    r.copyFailures.insert(r.copyFailures.end(), more.begin(), more.end());
  }
  return r;
}

}  // namespace quillon
