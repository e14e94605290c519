#include "compiler/HelpCompiler.h"

#include <memory>

#include "compiler/IndexPage.h"
#include "compiler/LineReader.h"
#include "compiler/ReferenceTable.h"
#include "compiler/TopicNumbering.h"
#include "compiler/TopicReader.h"
#include "helpfile/HelpFile.h"
#include "platform/Paths.h"
#include "common/CopyTargets.h"
#include "common/WarningsFile.h"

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
  progress.text("\r\x03Page " + std::to_string(pages) + " at line " + std::to_string(lines) +
                "\r#$2f\x03" + bar);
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
    if (r.warnings == 1) t += std::string("#$4f\x03") + msg::kOneWarning + "\r";
    else t += "#$4f\x03" + std::to_string(r.warnings) + msg::kWarningsFound + "\r";
    t += "\r";
  }
  t += std::string("#$9f\x03") + msg::kPressAnyKey;
  return t;
}

namespace {

class CompilePass {
 public:
  CompilePass(const CompileTarget& target, CompilerOptions& options, uint32_t expected, Progress& progress)
      : target_(target), state_(options, progress), reader_(state_), topics_(state_, reader_),
        refs_(state_), numbering_(state_, refs_) {
    state_.expectedTopics = expected;
  }

  CompileResult run(int32_t& checksumBefore);

 private:
  std::string path(const std::string& ext) const {
    return resolvePath(joinPath(target_.directory, target_.name + ext));
  }
  void processText(THelpFile& help);
  void readTopic(THelpFile& help);
  void skipEmptyLines() {
    for (;;) {
      const std::string& line = reader_.getLine();
      if (!line.empty()) {
        reader_.ungetLine(line);
        return;
      }
    }
  }
  void checkStream(Stream& s) {
    if (!s.ok() && !state_.fatal()) state_.raise(static_cast<uint16_t>(s.status()));
  }

  const CompileTarget& target_;
  CompileState state_;
  LineReader reader_;
  TopicReader topics_;
  ReferenceTable refs_;
  TopicNumbering numbering_;
  std::unique_ptr<FileStream> constants_;
  std::vector<LinkNode> links_;  // of the topic being read
  std::vector<UnresolvedReference> unresolved_;
};

void CompilePass::readTopic(THelpFile& help) {
  skipEmptyLines();
  std::string header = reader_.getLine();
  if (header == kEndOfText) return;  // the end of a file, not a topic

  struct Definition {
    std::string name;
    uint16_t number;
  };
  std::vector<Definition> defs;
  if (TopicReader::isTopicHeader(header)) {
    ++state_.pages;
    state_.showProgress();
    for (TopicDefinition& d : topics_.parseHeader(header)) {
      if (state_.fatal()) break;
      const Reference* earlier = refs_.find(d.name);
      if (earlier && earlier->resolved) {
        state_.errorArgument = d.name;
        state_.raiseAt(ecRedefinition, 7);
        break;
      }
      uint16_t n = numbering_.assign(d.name, d.number);
      if (state_.fatal()) break;
      defs.push_back({std::move(d.name), n});
    }
  }
  if (state_.fatal()) return;
  state_.currentTopicName = defs.empty() ? std::string() : defs.front().name;

  THelpTopic topic;
  std::vector<LinkNode>& links = links_;
  links.clear();
  topics_.beginTopic();
  while (!state_.fatal() && topics_.readParagraph(topic, links)) {
  }
  if (!state_.fatal()) {
    topic.setNumCrossRefs(static_cast<int>(links.size()));
    for (size_t i = 0; i < links.size(); ++i)
      topic.setCrossRef(static_cast<int>(i + 1),
                        TCrossRef{static_cast<uint16_t>(i + 1), links[i].offset, links[i].length});
    Stream& hs = *help.stream();
    for (const Definition& d : defs) {
      refs_.resolve(d.name, d.number, links, hs);
      if (state_.fatal()) break;
      help.recordPositionInIndex(d.number);
    }
    if (!state_.fatal()) {
      help.crossRefHandler = [&](Stream& s, uint16_t i) {
        if (i >= 1 && i <= links.size()) refs_.record(links[i - 1].name, links, s);
        else s.writeU16(kUndefinedRef);
      };
      help.putTopic(topic);
      help.crossRefHandler = nullptr;
      checkStream(hs);
    }
  }
  if (!state_.fatal()) skipEmptyLines();
  state_.currentTopicName.clear();
}

void CompilePass::processText(THelpFile& help) {
  while (reader_.level() > 0) {
    if (reader_.levelEnded() || state_.fatal()) {
      state_.accumulatedSize += reader_.closeLevel();
      if (state_.fatal()) break;
      continue;
    }
    readTopic(help);
  }
  if (Stream* hs = help.stream()) refs_.applyPatches(*hs);
  if (!state_.fatal()) {
    refs_.writeConstants(*constants_, path(".PAS"), target_.directory, &unresolved_);
    checkStream(*constants_);
    if (!state_.fatal() && reader_.indexLinesRead()) {
      std::string page = indexPageText(reader_.indexEntries(), state_.options);
      if (!writeFileAtomically(resolvePath(joinPath(target_.directory, "TO_INDEX.IC")), page))
        state_.raise(ecCreateStream);
    }
  }
}

CompileResult CompilePass::run(int32_t& checksumBefore) {
  Progress& progress = state_.progress;
  CompilerOptions& o = state_.options;
  progress.open(msg::kCompilingTitle, 44, 6);
  state_.firstCounter = state_.firstStart = o.firstStart;
  state_.secondCounter = state_.secondStart = o.secondStart;

  std::string helpPath = path(".HLP"), constPath = path(".PAS");
  checksumBefore = indexPageChecksum(joinPath(target_.directory, "TO_INDEX.IC"));
  removeWarningsSection(target_.directory, msg::kHelpCompilerSection);

  CompileResult r;
  int64_t helpSize = 0;
  if (reader_.openMain(path(".TXT"))) {
    constants_ = std::make_unique<FileStream>(constPath, FileStream::Create, 5120);
    auto helpStream = std::make_unique<FileStream>(helpPath, FileStream::Create, kStreamBuffer);
    if (!constants_->ok()) {
      state_.raise(ecCreateStream);
    } else if (!helpStream->ok()) {
      state_.raise(ecCreateStream);
    } else {
      THelpFile help(std::move(helpStream));
      help.writeOptions.compress = o.compressedHelp;
      processText(help);
      Stream* hs = help.stream();
      if (hs) checkStream(*hs);
      r.uncompressedSize = help.writeOptions.uncompressedSize;
      r.writtenSize = help.writeOptions.writtenSize;
      int status = help.done();
      if (status != 0 && !state_.fatal()) state_.raise(static_cast<uint16_t>(status));
    }
    if (constants_->close() != 0 && !state_.fatal()) state_.raise(static_cast<uint16_t>(constants_->status()));
    constants_.reset();
  }
  r.includeLevelLeft = reader_.level();
  while (reader_.level() > 0) reader_.closeLevel();
  if (state_.fatal()) {
    removeFile(helpPath);
    removeFile(constPath);
  } else {
    helpSize = fileSize(helpPath);
    if (helpSize < 0) helpSize = 0;
    r.uncompressedSize += static_cast<uint32_t>(helpSize) - r.writtenSize;
    r.writtenSize = static_cast<uint32_t>(helpSize);
  }
  progress.close();
  if (state_.fatal() && state_.errorPositionSet) state_.errorPosition -= reader_.lastLineLength();

  r.status = state_.status;
  r.errorPosition = static_cast<int32_t>(state_.errorPosition);
  r.errorFile = state_.errorFile;
  r.errorArgument = state_.errorArgument;
  r.lines = state_.lines;
  r.pages = state_.pages;
  r.warnings = state_.warnings;
  r.helpFileSize = helpSize;
  r.compressed = o.compressedHelp;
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
    int32_t after = indexPageChecksum(joinPath(target.directory, "TO_INDEX.IC"));
    if (after != before) {
      r = CompilePass(target, options, expectedTopics, progress).run(before);
      r.passes = 2;
    }
  }
  if (!r.fatal()) {
    copyToTargets(joinPath(target.directory, target.name + ".HLP"), target.copyHelpDirs, true);
    copyToTargets(joinPath(target.directory, target.name + ".PAS"), target.copySymbolDirs, true);
  }
  return r;
}

}  // namespace quillon
