/*
 * Compiles a string list into the resource file and the Pascal source, then copies both to the
 * project's targets. compileStringTable runs the steps in a fixed order. First assignStringIds
 * numbers the entries with id 0. Next stringResourceTexts and stringPasText build both outputs
 * from those ids. Then clearAutoIds sets the given ids back to 0. The resource bytes go through
 * the writer the caller hands in, and the source goes through replaceFileContent.
 */
#include "strings/StringCompiler.h"

#include <set>
#include <vector>

#include "platform/FileReplacement.h"
#include "platform/Paths.h"
#include "project/ProjectInfo.h"
#include "strings/StringListFile.h"
#include "strings/StringsMessages.h"

namespace quillon {

bool assignStringIds(TStringEntryList& list) {
  // One flag per possible 16-bit id. Id 0 is flagged by every unnumbered entry, so the search for
  // a free id starts at 1.
  std::vector<bool> used(0x10000, false);
  for (TStringEntry& e : list.entries()) {
    // Marks from an earlier run are cleared first, so the test below treats every entry with id 0
    // as unnumbered.
    e.autoId = false;
    used[e.id] = true;
  }
  uint32_t candidate = 1;
  while (candidate <= 0xFFFF && used[candidate]) ++candidate;
  bool allGiven = true;
  for (TStringEntry& e : list.entries()) {
    if (e.id != 0 || e.autoId) continue;
    // Once candidate passes 0xFFFF, every id from 1 on is taken; the remaining entries keep id 0
    // and the result turns false.
    if (candidate > 0xFFFF) {
      allGiven = false;
      continue;
    }
    // Example: with ids 1, 2 and 4 in use, the first unnumbered entry gets 3 and the next one gets
    // 5.
    e.id = static_cast<uint16_t>(candidate);
    e.autoId = true;
    used[candidate] = true;
    while (candidate <= 0xFFFF && used[candidate]) ++candidate;
  }
  return allGiven;
}

void clearAutoIds(TStringEntryList& list) {
  for (TStringEntry& e : list.entries())
    if (e.autoId) {
      e.id = 0;
      e.autoId = false;
    }
}

std::vector<StringResourceText> stringResourceTexts(const TStringEntryList& list, std::vector<std::string>* shadowed) {
  std::vector<StringResourceText> texts;
  texts.reserve(list.size());
  std::vector<bool> used(0x10000, false);
  for (const TStringEntry& e : list.entries()) {
    // An entry without text is left out of the resource and does not claim its id.
    if (e.text.empty()) continue;
    // The first text in list order wins an id. A later one with the same id is named by its
    // constant, or by its id number when it has none.
    if (used[e.id]) {
      if (shadowed) shadowed->push_back(e.constant.empty() ? std::to_string(e.id) : e.constant);
      continue;
    }
    used[e.id] = true;
    // The stored caret pairs become control bytes here.
    texts.push_back({e.id, caretToControl(e.text)});
  }
  return texts;
}

std::string stringPasText(const std::string& projectName, const TStringEntryList& list,
                          const StringCompileOptions& options) {
  std::string out;
  auto line = [&out](const std::string& s) {
    out += s;
    out += "\r\n";
  };
  if (options.createInclude) {
    line("");
    line("{ includefile for stringtable " + projectName + ".pas }");
    line("");
  } else {
    line("unit " + projectName + ";");
    line("");
    line("interface");
    line("");
  }
  line("Type  string10      = string[10];");
  line("");
  line("      tablearraytyp = array[1..1] of string10;");
  line("");
  line("Const srtablecount = 1;");
  line("      srtable      : tablearraytyp =");
  line("                     ('Strings');");
  line("");
  // srcount counts all entries, including those without text or constant.
  line("      srcount      = " + std::to_string(list.size()) + ";");
  line("");
  for (const TStringEntry& e : list.entries()) {
    if (e.constant.empty()) continue;
    std::string name = e.constant;
    // A name shorter than constantWidth is padded with blanks so the "=" signs line up; a longer
    // name is not cut.
    if (name.size() < options.constantWidth) name.resize(options.constantWidth, ' ');
    line("      sr" + name + " = " + std::to_string(e.id) + ";");
  }
  if (options.createInclude) {
    line("");
    line("");
    line("");
  } else {
    line("");
    line("implementation");
    line("");
    line("end.");
  }
  return out;
}

StringCompileResult compileStringTable(const std::string& projectDir, const std::string& projectName,
                                       TStringEntryList& list, const TProjectInfo& info,
                                       const StringCompileOptions& options, const StringResourceWriter& writeRes) {
  StringCompileResult r;
  r.entries = list.size();
  r.resPath = joinPath(projectDir, kStringResName);
  r.pasPath = joinPath(projectDir, kStringPasName);

  if (!assignStringIds(list)) r.errors.push_back(msg::kNoFreeId);
  std::vector<std::string> shadowed;
  const std::vector<StringResourceText> texts = stringResourceTexts(list, &shadowed);
  for (const std::string& s : shadowed) r.warnings.push_back(s + " " + msg::kIdShadowed);
  size_t space = 0;
  // Each text takes its bytes plus one, and the sum must fit in 16 bits for the resource to be
  // written.
  for (const StringResourceText& t : texts) space += t.bytes.size() + 1;

  bool resOk = false, pasOk = false;
  if (space > 0xFFFF) {
    r.errors.push_back(std::string(msg::kResNotWritten) + msg::kSpaceTooLarge);
  } else {
    std::string error;
    // An empty writer counts as a failure with an empty detail.
    resOk = writeRes && writeRes(r.resPath, texts, &error);
    if (!resOk) r.errors.push_back(msg::kResNotWritten + error);
  }
  // The source is built while the assigned ids are still set. The ids are cleared before the file
  // write, so a failed write also leaves them cleared.
  const std::string pas = stringPasText(projectName, list, options);
  clearAutoIds(list);
  if (ReplaceStatus s = replaceFileContent(r.pasPath, pas); s == ReplaceStatus::ok)
    pasOk = true;
  else
    r.errors.push_back(msg::kPasNotWritten + std::string(replaceStatusText(s)));

  // Targets of more than 64 characters are passed over by the copy; here
  // they are named, so that nobody waits for a file that never comes.
  auto copy = [&r](const std::string& file, const std::string& targets) {
    if (targets.empty()) return;
    std::vector<CopyFailure> failed = copyToTargets(file, targets, true);
    size_t start = 0;
    // Testing start <= size lets a target after the last ";" be read; an empty piece from ";;" or
    // a trailing ";" is skipped.
    while (start <= targets.size()) {
      size_t end = targets.find(';', start);
      if (end == std::string::npos) end = targets.size();
      const std::string t = targets.substr(start, end - start);
      start = end + 1;
      if (t.empty()) continue;
      if (t.size() > 64) {
        failed.push_back({t, 0, "a target is at most 64 characters long"});
        continue;
      }
      bool bad = false;
      // A target is listed as copied unless the target of some failure contains it in slash form.
      for (const CopyFailure& f : failed) bad |= f.target.find(toSlashes(t)) != std::string::npos;
      if (!bad) r.copied.push_back(t);
    }
    for (CopyFailure& f : failed) r.copyFailures.push_back(std::move(f));
  };
  // A file is copied only when it was written: copyHelpDir gets the resource and copySymbDir the
  // source.
  if (resOk) copy(r.resPath, info.copyHelpDir);
  if (pasOk) copy(r.pasPath, info.copySymbDir);
  for (const CopyFailure& f : r.copyFailures) r.errors.push_back(msg::kNotCopied + f.target + ": " + f.detail);
  r.resWritten = resOk;
  r.pasWritten = pasOk;
  // ok also needs the error list to be empty, so a missing id, a copy failure or an over-long
  // target each make it false; shadow warnings do not.
  r.ok = resOk && pasOk && r.errors.empty();
  return r;
}

}  // namespace quillon
