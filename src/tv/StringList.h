#pragma once
// String lists: numbered texts kept in a resource file (type id 52), and the
// maker that writes them.
//
// Object data, after the 16-bit type id:
//   string space size (Word), that many bytes of strings (length byte + text,
//   one after another), index count (Word), then per index record the first
//   key, the count and the offset of the group's first string (3 Words).
// A group holds at most 16 strings with consecutive keys.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {
class Stream;
}

namespace tv {

inline constexpr uint16_t kStringListTypeId = 52;
inline constexpr size_t kMaxStringLength = 255;    // a string is a length byte and its text
inline constexpr size_t kMaxStringSpace = 0xFFFF;  // the string space size is a Word
inline constexpr uint16_t kStringGroupSize = 16;

class TStringList {
public:
    TStringList() = default;  // an empty list: every key gives ""

    // Reads the list from an object's data (the bytes after the type id).
    // Truncated or inconsistent data gives nothing and, when asked, a reason.
    static std::optional<TStringList> load(std::string_view data, std::string* error = nullptr);
    // The same from a whole object (type id + data); refuses other type ids.
    static std::optional<TStringList> fromObject(std::string_view object, std::string* error = nullptr);

    // The text stored under key; empty when the key is absent. The records are
    // scanned in order and the first whose 16-bit difference (key - first key)
    // is below its count holds the text.
    std::string get(uint16_t key) const;

    size_t recordCount() const { return records_.size(); }

private:
    struct Record {
        uint16_t key;
        uint16_t count;
        uint16_t offset;
    };
    std::string strings_;
    std::vector<Record> records_;
};

// Collects texts by key and writes them as a string list object.
//
// Keys may be put in any order: they are written in ascending order, so the
// grouping (a new group after 16 strings or at a gap) is the same as for keys
// given ascending. A key put twice keeps its first text; put() refuses the
// second, since a reader would only ever find the first.
class TStrListMaker {
public:
    // Adds text under key. Refused (false, nothing added, error() tells why)
    // for a key already put, a text over 255 bytes, or when the strings would
    // no longer fit the 65535-byte string space.
    bool put(uint16_t key, std::string text);

    bool empty() const { return texts_.empty(); }
    size_t size() const { return texts_.size(); }
    size_t stringSpace() const { return space_; }
    const std::string& error() const { return error_; }

    // The list object's data (without the type id).
    std::string data() const;
    // The whole object: type id 52 followed by the data.
    std::string object() const;
    // Writes the whole object at the stream's position.
    void store(quillon::Stream& out) const;

private:
    std::map<uint16_t, std::string> texts_;
    size_t space_ = 0;  // sum of (length + 1) over the texts
    std::string error_;
};

}  // namespace tv
