#pragma once
// The shared warnings file of a project directory, "warning.map": sections
// one after another, each owned by one compiler and renewed only by it.
// Every change is one rewrite through a temporary file beside it, so that a
// failure leaves the file as it was: never cut within a line, never with a
// writer's section twice.

#include <cstdint>
#include <string>

namespace quillon {

// A warnings file larger than this is not read (it is rewritten in memory).
inline constexpr int64_t kMaxWarningsFileSize = int64_t{64} << 20;

// Drops the section whose header line contains `header` (up to the next line
// holding "[**" that is not that header). Returns 0; 102 when there is no
// warnings file (nothing changes then); or the stream error of reading or
// rewriting it (100, 101, 103), with the reason in `detail`.
int removeWarningsSection(const std::string& projectDir, const std::string& header, std::string* detail = nullptr);

// Drops the writer's old section and appends the new one: the header line
// (after an empty line with blankBefore, the menu compiler's form), an
// empty line, then `lines` (each ended by CR LF). A missing file is
// created. Returns 0 or the stream error, as above.
int renewWarningsSection(const std::string& projectDir, const std::string& header, bool blankBefore,
                         const std::string& lines, std::string* detail = nullptr);

// The section removed from a warnings file's text, lines ended by CR LF.
std::string withoutWarningsSection(const std::string& content, const std::string& header);

std::string warningsFilePath(const std::string& projectDir);

}  // namespace quillon
