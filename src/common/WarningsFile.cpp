#include "common/WarningsFile.h"

#include "platform/Paths.h"

namespace quillon {

std::string warningsFilePath(const std::string& projectDir) {
  return resolvePath(joinPath(projectDir, "warning.map"));
}

int removeWarningsSection(const std::string& projectDir, const std::string& header) {
  std::string path = warningsFilePath(projectDir);
  std::string content;
  if (!readFile(path, content)) return stOpenError;
  std::string out;
  out.reserve(content.size());
  bool skipping = false;
  size_t i = 0;
  while (i < content.size()) {
    size_t end = content.find('\r', i);
    size_t next;
    if (end == std::string::npos) {
      end = content.size();
      next = end;
    } else {
      next = end + 1;
      if (next < content.size() && content[next] == '\n') ++next;
    }
    std::string line = content.substr(i, end - i);
    // A lone LF inside a line stays part of it, as a line reader would keep it.
    if (line.find(header) != std::string::npos) {
      skipping = true;
    } else if (skipping && line.find("[**") != std::string::npos) {
      skipping = false;
    }
    if (!skipping) {
      out += line;
      out += "\r\n";
    }
    i = next;
  }
  if (!writeFileAtomically(path, out)) return stCreateError;
  return 0;
}

std::unique_ptr<FileStream> appendWarningsSection(const std::string& projectDir,
                                                  const std::string& header, bool blankBefore) {
  std::string path = warningsFilePath(projectDir);
  auto f = std::make_unique<FileStream>(path, FileStream::Append, 4096);
  if (!f->isOpen()) f = std::make_unique<FileStream>(path, FileStream::Create, 4096);
  if (blankBefore) f->writeString("\r\n");
  f->writeString(header + "\r\n\r\n");
  return f;
}

}  // namespace quillon
