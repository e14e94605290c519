#pragma once
// Help files for programs on the framework's C++ port. The port reads the
// same topics and index through its own object streams: behind the same
// 12-byte header every object is "02 [ len ClassName data ]", counts and
// wrap flags are 32-bit, paragraphs are never compressed, cross references
// carry 32-bit targets and offsets, and the index is dense (slot n holds the
// position of context n, -1 when there is none). THelpFile reads and writes
// this framing through the functions here when its layout is CppPort.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "helpfile/HelpFile.h"
#include "platform/Stream.h"

namespace quillon {

inline constexpr std::string_view kCppTopicClass = "THelpTopic";
inline constexpr std::string_view kCppIndexClass = "THelpIndex";
inline constexpr uint8_t kCppObjectMarker = 0x02;  // the stream's "object follows"
inline constexpr uint8_t kCppObjectOpen = '[';
inline constexpr uint8_t kCppObjectClose = ']';
// The index's slot count is 16-bit, and slot n is context n.
inline constexpr uint32_t kCppMaxContext = 65534;

// Reads "02 [ len name" at the stream's position; true when it names the
// class. The stream is left after the name.
bool readCppObjectHeader(Stream& s, std::string_view className);

// A topic object, header to closing bracket. The handler (when set) writes
// the low 16 bits of each target itself, as the compiler's forward links
// patch them later; the high half is always 0, since contexts are 16-bit.
// Statistics count each paragraph once with its stored size.
void storeCppTopic(Stream& s, const THelpTopic& topic, HelpWriteOptions& options, const CrossRefHandler& handler);
// The same for a topic given as parts.
void storeCppTopic(Stream& s, const TopicParts& parts, HelpWriteOptions& options, const CrossRefHandler& handler);
// The data of a topic object after its header, and the closing bracket.
// False when the stream ended early, a count or field is out of range or
// the bracket is missing.
bool loadCppTopic(Stream& s, THelpTopic& topic);

// The index object. A context above kCppMaxContext cannot be written: the
// stream is set in error instead.
void storeCppIndex(Stream& s, const THelpIndex& index);
// The data of an index object after its header, into a sorted index of the
// slots that hold a topic (position above 0). False when it is cut off or
// its bracket is missing.
bool loadCppIndex(Stream& s, THelpIndex& index);

// The index object at indexPos lies whole within a file of that size, and
// every slot holds -1 or a position between the header and the index.
bool cppIndexFits(Stream& s, int32_t indexPos, int64_t size);

// The link targets of the topic object at the stream's position, stepping
// over the paragraphs; none when it is no complete topic object.
struct CppTopicLinks {
  std::vector<uint16_t> links;
  int paragraphs = 0;
};
std::optional<CppTopicLinks> scanCppTopicLinks(Stream& s);

}  // namespace quillon
