/*
 * Reads quillon.ini one section at a time into Settings and builds the whole file text again for
 * writing. readConfigSection loads the file with a size limit and hands its text to
 * readConfigSectionText, which picks one reader per section by name. Each reader walks the
 * section's lines and matches their upper-case form by prefix, so keys that never appear leave the
 * settings as they were. configText writes the sections in a fixed order, in the formats the
 * readers parse. writeConfiguration fills it with the framework's history lists and the rectangles
 * of open windows before replacing the file.
 */
#include "app/ConfigFile.h"

#include <algorithm>

#include "common/CaseConversion.h"
#include "common/IniReader.h"
#include "common/Numbers.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "project/ProjectInfo.h"
#include "tv/History.h"

namespace quillon {

namespace {

// Numbers one after another from `pos`, each after optional blanks; a
// missing number reads as 0.
std::vector<uint16_t> numbersFrom(const std::string& s, size_t pos, int count, size_t* end = nullptr) {
  std::vector<uint16_t> out;
  for (int k = 0; k < count; ++k) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    // The min keeps substr inside the text, so a position at the very end gives parseNumber an
    // empty view.
    ParsedNumber n = parseNumber(std::string_view(s).substr(std::min(pos, s.size())));
    out.push_back(static_cast<uint16_t>(n.value));
    pos += n.length;
  }
  if (end) *end = pos;
  return out;
}

std::vector<uint16_t> numbersAfterEquals(const IniLine& line, int count) {
  size_t eq = line.text.find('=');
  // A line without '=' still yields count zeros, so callers may index the result without checking
  // its size.
  if (eq == std::string::npos) return std::vector<uint16_t>(count, 0);
  return numbersFrom(line.text, eq + 1, count);
}

std::string limited(std::string s) {
  // Texts longer than kSettingTextLimit are cut to that length, not rejected.
  if (s.size() > kSettingTextLimit) s.resize(kSettingTextLimit);
  return s;
}

void readQuillon(const std::string& text, Settings& s, const ConfigReadHooks& hooks) {
  struct FlagKey {
    const char* key;
    bool Settings::*flag;
  };
  // Keys match by prefix of the upper-cased line, so "SplitByTopic=No" and "SPLITBYTOPIC = Yes"
  // both hit the first entry. The null member pointer marks CompressedHelp, whose value lives in
  // the compiler options rather than directly in Settings.
  static const FlagKey flags[] = {
      {"SPLITBYTOPIC", &Settings::splitByTopic},     {"PRELOADTOPIC", &Settings::preloadTopic},
      {"43/50LINES", &Settings::lines4350},          {"COMPRESSEDHELP", nullptr},
      {"VIEWWARNINGS", &Settings::viewWarnings},     {"INSERTOLDTOPIC", &Settings::insertOldTopic},
      {"EDITAUTOINDENT", &Settings::editAutoIndent}, {"EDITOVERWRITE", &Settings::editOverwrite},
  };
  for (const IniLine& line : iniSectionLines(text, "Quillon")) {
    const std::string& up = line.upper;
    bool done = false;
    for (const FlagKey& f : flags) {
      if (!up.starts_with(f.key)) continue;
      bool on = iniQuillonFlag(line);
      if (f.flag)
        s.*f.flag = on;
      else
        s.compiler.compressedHelp = on;
      // Only the 43/50 lines flag switches the screen at once, and only when read as on; reading
      // it as off leaves the screen mode alone.
      if (f.flag == &Settings::lines4350 && on && hooks.switchLineMode) hooks.switchLineMode();
      done = true;
      break;
    }
    if (done) continue;
    if (up.starts_with("PRINTFILTER")) {
      s.printFilter = limited(iniText(line));
      continue;
    }
    if (up.starts_with("EXTERNALEDITOR")) {
      s.externalEditor = limited(iniText(line));
      continue;
    }
    // Unlike the other keys, this prefix includes " = ", so the line must have exactly one blank
    // on each side of '=' to match.
    if (up.starts_with("MINAVAILMEM = ")) {
      s.minAvailMem = static_cast<uint16_t>(iniNumber(line));
      continue;
    }
    if (up.starts_with("COMPILETWICE")) {
      s.compiler.compileTwice = iniQuillonFlag(line);
      continue;
    }
    // Each remembered rectangle kind has its own key; its four numbers are reduced modulo the
    // column and row limits, so a stored right edge of 130 becomes 10 and a bottom row of 55
    // becomes 5.
    for (int k = 0; k < kRememberedRectCount && !done; ++k) {
      auto kind = static_cast<RememberedRect>(k);
      std::string key = upperCase(rememberedRectKey(kind));
      if (!up.starts_with(key.c_str())) continue;
      std::vector<uint16_t> n = numbersAfterEquals(line, 4);
      s.rect(kind) = tv::TRect(n[0] % kRectColumnModulus, n[1] % kRectRowModulus, n[2] % kRectColumnModulus,
                               n[3] % kRectRowModulus);
      done = true;
    }
    if (done) continue;
    // The four numbers are active, seconds, stars and blank, in the order configText writes them;
    // seconds never drop below kMinSaverSeconds, so a 0 or missing value gives that minimum.
    if (up.starts_with("SAVER")) {
      std::vector<uint16_t> n = numbersAfterEquals(line, 4);
      s.saver.active = n[0] != 0;
      s.saver.seconds = std::max(n[1], kMinSaverSeconds);
      s.saver.stars = n[2] != 0;
      s.saver.blank = n[3] != 0;
    }
  }
}

void readCompiler(const std::string& text, Settings& s) {
  // The compiler's own reader knows the section; the two "[Quillon]" keys
  // it also reads belong to that section's pass.
  bool compressed = s.compiler.compressedHelp;
  bool twice = s.compiler.compileTwice;
  // Saving and restoring around this call keeps whatever the "[Quillon]" pass set, whichever of
  // the two sections is read first.
  readCompilerSettings(text, s.compiler);
  s.compiler.compressedHelp = compressed;
  s.compiler.compileTwice = twice;
}

// An Open line's project name is cut at the first character outside this set.
bool isProjectNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
         c == '.' || c == ':' || c == '\\';
}

// Which kind a desktop line is: its key when that is a known word, else
// the first known word the line holds anywhere (files edited by hand).
std::string desktopWord(const IniLine& line, const DesktopRegistry* registry) {
  static const char* const builtin[] = {kDeskOpen, kDeskSpy,  kDeskWarning,     kDeskFile,
                                        kDeskLife, kDeskView, kDeskStringTable, kDeskMenu};
  size_t eq = line.upper.find('=');
  if (eq != std::string::npos) {
    // Trailing blanks are dropped so a key written as "OPEN = x" compares as "OPEN".
    std::string key = line.upper.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    for (const char* w : builtin)
      if (key == w) return key;
    // Kinds added to the registry are recognised only as keys, never by the scan below.
    if (registry && registry->has(key)) return key;
  }
  // The scan covers the first six built-in words only, so a string table or menu line is
  // recognised by its key alone.
  for (int k = 0; k < 6; ++k)
    if (line.upper.find(builtin[k]) != std::string::npos) return builtin[k];
  return {};
}

void readDesktop(const std::string& text, Settings& s, const DesktopRegistry* registry) {
  for (const IniLine& line : iniSectionLines(text, "Desktop")) {
    std::string word = desktopWord(line, registry);
    if (word.empty()) continue;
    size_t eq = line.text.find('=');
    std::string value = eq == std::string::npos ? std::string() : line.text.substr(eq + 1);
    size_t b = value.find_first_not_of(' ');
    value = b == std::string::npos ? std::string() : value.substr(b);
    // extra is how many numbers follow the rectangle in the value; View lines take 2 when no
    // registry gives a count.
    int extra = registry ? registry->extraCount(word) : 0;
    if (word == kDeskView && extra == 0) extra = 2;
    DesktopLineValue v = parseDesktopValue(value, extra);
    if (word == kDeskSpy) {
      // A Spy line only sets the spy rectangle; it opens nothing.
      if (v.bounds) s.spyRect = v.bounds;
      continue;
    }
    if (word == kDeskOpen) {
      size_t n = 0;
      while (n < v.name.size() && isProjectNameChar(v.name[n])) ++n;
      v.name.resize(n);
      if (v.name.empty()) continue;  // nothing to open
      // The colour tool borrows the project rectangle when its line has none, but never changes
      // the remembered project rectangle.
      if (upperCase(v.name) == kDeskColorTool) {
        if (!v.bounds) v.bounds = s.rect(RememberedRect::project);
        if (registry) registry->open(kDeskColorTool, v);
        continue;
      }
      // An Open line's own rectangle becomes the remembered project rectangle; a line without one
      // opens at the remembered rectangle.
      if (v.bounds)
        s.rect(RememberedRect::project) = v.bounds;
      else
        v.bounds = s.rect(RememberedRect::project);
      if (registry) registry->open(kDeskOpen, v);
      continue;
    }
    // String table and menu editor windows are saved but not reopened.
    if (word == kDeskStringTable || word == kDeskMenu || v.name.empty()) continue;
    // Without a registry no window opens; lines are still parsed.
    if (registry) registry->open(word, v);
  }
}

void readHistory(const std::string& text, const ConfigReadHooks& hooks) {
  for (const IniLine& line : iniSectionLines(text, "History")) {
    if (!line.upper.starts_with("HISTORY")) continue;
    size_t eq = line.text.find('=');
    if (eq == std::string::npos) continue;
    size_t end = 0;
    // For "History = 104 a.txt" the blanks after '=' are skipped, 104 is read, and end stops on
    // the blank that the next step steps over, leaving "a.txt".
    uint16_t id = numbersFrom(line.text, eq + 1, 1, &end)[0];
    if (end < line.text.size()) ++end;  // the separating character
    // The min keeps substr in range when the line ends right after the number, giving an empty
    // entry.
    std::string entry = line.text.substr(std::min(end, line.text.size()));
    // A hook, when given, takes the entries instead of the framework's lists.
    if (hooks.addHistory)
      hooks.addHistory(id, entry);
    else
      tv::historyAdd(id, entry);
  }
}

int readErrorCode(ReadStatus status) {
  switch (status) {
    case ReadStatus::ok: return 0;
    case ReadStatus::missing: return 2;
    case ReadStatus::readFailed: return 100;
    default: return 5;  // not a regular file, too large, no permission
  }
}

const char* yesNo(bool b) { return b ? "Yes" : "No"; }

}  // namespace

std::string configPath(const std::string& workDir) { return resolvePath(joinPath(workDir, kConfigFileName)); }

void readConfigSectionText(const std::string& text, const std::string& section, Settings& settings,
                           const ConfigReadHooks& hooks) {
  std::string up = upperCase(section);
  // Section names compare in upper case, so "desktop" works too; any other name reads nothing.
  if (up == "QUILLON")
    readQuillon(text, settings, hooks);
  else if (up == "COMPILER")
    readCompiler(text, settings);
  else if (up == "DESKTOP")
    readDesktop(text, settings, hooks.desktop);
  else if (up == "HISTORY")
    readHistory(text, hooks);
}

int readConfigSection(const std::string& workDir, const std::string& section, Settings& settings,
                      const ConfigReadHooks& hooks) {
  // A link to a device or a FIFO in its place neither hangs the start nor
  // fills the memory: only a regular file of a sensible size is read.
  std::string text;
  ReadStatus status = readRegularFile(configPath(workDir), kMaxSettingsFileSize, text);
  // On a failed read the settings are left untouched.
  if (status != ReadStatus::ok) return readErrorCode(status);
  readConfigSectionText(text, section, settings, hooks);
  return 0;
}

std::string configText(const Settings& s, const std::map<int, std::vector<std::string>>& histories,
                       const std::vector<std::string>& desktopLines) {
  std::string out = defaultHeaderBlock();
  // Every line ends with CR LF.
  auto line = [&](const std::string& t) { out += t + "\r\n"; };
  auto num = [](long v) { return std::to_string(v); };
  line("[Quillon]");
  line(std::string("SplitByTopic = ") + yesNo(s.splitByTopic));
  line(std::string("PreloadTopic = ") + yesNo(s.preloadTopic));
  line(std::string("43/50Lines = ") + yesNo(s.lines4350));
  line(std::string("CompressedHelp = ") + yesNo(s.compiler.compressedHelp));
  line(std::string("ViewWarnings = ") + yesNo(s.viewWarnings));
  line(std::string("InsertOldTopic = ") + yesNo(s.insertOldTopic));
  line(std::string("EditAutoIndent = ") + yesNo(s.editAutoIndent));
  line(std::string("EditOverwrite = ") + yesNo(s.editOverwrite));
  line("PrintFilter = " + s.printFilter);
  line("ExternalEditor = " + s.externalEditor);
  line("MinAvailMem = " + num(s.minAvailMem));
  line(std::string("CompileTwice = ") + yesNo(s.compiler.compileTwice));
  // Only rectangles that are set get a line; a missing one keeps its default when read back.
  for (int k = 0; k < kRememberedRectCount; ++k) {
    auto kind = static_cast<RememberedRect>(k);
    if (s.rect(kind)) line(std::string(rememberedRectKey(kind)) + " = " + rectText(*s.rect(kind)));
  }
  // The four numbers match the SAVER reader's order, so active stars off blank on with 300 seconds
  // gives "Saver = 1 300 0 1".
  line("Saver = " + num(s.saver.active ? 1 : 0) + " " + num(s.saver.seconds) + " " + num(s.saver.stars ? 1 : 0) + " " +
       num(s.saver.blank ? 1 : 0));
  line("");
  line("[History]");
  // Only lists 101 to 116 are written, one line per entry carrying its list number, so a list of
  // three entries gives three lines that readHistory adds back one by one.
  for (int id = kFirstSavedHistory; id <= kLastSavedHistory; ++id) {
    auto it = histories.find(id);
    if (it == histories.end()) continue;
    for (const std::string& e : it->second) line("History = " + num(id) + " " + e);
  }
  line("");
  const CompilerOptions& c = s.compiler;
  line("[Compiler]");
  line("LinesAfter = " + num(c.linesAfter));
  line("TopicTab = " + num(c.topicTab));
  line(std::string("GenIndex = ") + yesNo(c.genIndex));
  line("IndexTab = " + num(c.indexTab));
  line("IndexPage = " + num(c.indexPage));
  line("CIndexTopic = " + c.indexTopic);
  line("CIndexTitle = " + c.indexTitle);
  line("FirstStart = " + num(c.firstStart));
  line("SecondStart = " + num(c.secondStart));
  line(std::string("FirstUp = ") + yesNo(c.firstUp));
  line(std::string("SecondUp = ") + yesNo(c.secondUp));
  line(std::string("CreateInclude = ") + yesNo(c.createInclude));
  line("");
  line("[Desktop]");
  // The spy rectangle is written as a line named Spy, which readDesktop reads back into spyRect.
  if (s.spyRect) line("Spy = Spy " + rectText(*s.spyRect));
  for (const std::string& d : desktopLines) line(d);
  return out;
}

ReplaceStatus writeConfiguration(const std::string& workDir, const Settings& settings, tv::TDeskTop* desk) {
  DesktopSnapshot snap = collectDesktop(desk);
  Settings s = settings;
  // The rectangles of open windows override the stored ones in this copy only; the caller's
  // settings stay as they were.
  for (int k = 0; k < kRememberedRectCount; ++k)
    if (snap.openRects[k]) s.rects[k] = snap.openRects[k];
  return replaceFileContent(configPath(workDir), configText(s, tv::allHistory(), snap.lines));
}

}  // namespace quillon
