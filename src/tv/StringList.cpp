/*
 * Parses and builds string list objects. load() checks the string space, index count and every
 * record before keeping them. get() finds a text by walking records and length-prefixed strings.
 * TStrListMaker keeps texts in a key-ordered map and lays them out in groups of consecutive keys.
 * All sizes are little-endian Words.
 */
#include "tv/StringList.h"

#include "platform/Stream.h"

namespace tv {

namespace {

// Low byte first. The caller must keep at + 1 inside s.
uint16_t word(std::string_view s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

void putWord(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Writes the reason only when the caller asked for one.
void fail(std::string* error, const char* why) {
    if (error) *error = why;
}

}  // namespace

std::optional<TStringList> TStringList::load(std::string_view data, std::string* error) {
    if (data.size() < 2) {
        fail(error, "string list is truncated (no string space size)");
        return std::nullopt;
    }
    size_t space = word(data, 0);
    // The space may be up to 65535 bytes, and the count Word must follow it.
    if (data.size() < 2 + space + 2) {
        fail(error, "string list is truncated (string data or index count missing)");
        return std::nullopt;
    }
    size_t count = word(data, 2 + space);
    size_t recordsAt = 2 + space + 2;
    // Compared, not multiplied into an allocation: a bogus count is refused
    // before anything is reserved.
    if ((data.size() - recordsAt) / 6 < count) {
        fail(error, "string list is truncated (index records missing)");
        return std::nullopt;
    }
    // Records are 6 bytes each: 20 bytes after recordsAt allow at most 3 records.
    TStringList list;
    list.strings_.assign(data.substr(2, space));
    list.records_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        size_t at = recordsAt + i * 6;
        // First key, count and offset, in that order.
        Record r{word(data, at), word(data, at + 2), word(data, at + 4)};
        // A group with strings needs at least its first length byte in the space.
        if (r.count > 0 && r.offset >= space) {
            fail(error, "string list index points past its string data");
            return std::nullopt;
        }
        list.records_.push_back(r);
    }
    return list;
}

std::optional<TStringList> TStringList::fromObject(std::string_view object, std::string* error) {
    if (object.size() < 2) {
        fail(error, "object is truncated (no type id)");
        return std::nullopt;
    }
    if (word(object, 0) != kStringListTypeId) {
        fail(error, "object is not a string list");
        return std::nullopt;
    }
    return load(object.substr(2), error);
}

std::string TStringList::get(uint16_t key) const {
    for (const Record& r : records_) {
        // Unsigned 16-bit difference: for a record at key 10 with count 4, key 12 gives skip 2,
        // and key 5 gives 65531, which is not below count, so it is passed over.
        uint16_t skip = static_cast<uint16_t>(key - r.key);
        if (skip >= r.count) continue;
        size_t pos = r.offset;
        // Steps over skip strings, each a length byte and its text.
        for (uint16_t i = 0; i < skip; ++i) {
            // Stops when a length byte points past the space.
            if (pos >= strings_.size()) return {};
            pos += 1 + static_cast<unsigned char>(strings_[pos]);
        }
        if (pos >= strings_.size()) return {};
        size_t len = static_cast<unsigned char>(strings_[pos]);
        // A string cut off by the end of the space gives what is there.
        return strings_.substr(pos + 1, len);
    }
    return {};
}

// Checks length, then duplicate, then space, so error() names the first rule broken. The space
// counts each text plus its length byte.
bool TStrListMaker::put(uint16_t key, std::string text) {
    if (text.size() > kMaxStringLength) {
        error_ = "text of string " + std::to_string(key) + " is longer than 255 characters";
        return false;
    }
    if (texts_.count(key)) {
        error_ = "string " + std::to_string(key) + " is given twice";
        return false;
    }
    if (space_ + text.size() + 1 > kMaxStringSpace) {
        error_ = "the strings do not fit in a string list (more than 65535 bytes)";
        return false;
    }
    space_ += text.size() + 1;
    texts_.emplace(key, std::move(text));
    return true;
}

std::string TStrListMaker::data() const {
    std::string strings;
    strings.reserve(space_);
    struct Record {
        uint16_t key, count, offset;
    };
    std::vector<Record> records;
    for (const auto& [key, text] : texts_) {
        // A new group starts with the first text, after 16 strings, or at a gap in the keys. Keys
        // 1, 2, 3, 7 give records {1, 3, 0} and {7, 1, offset of the fourth string}.
        bool startGroup = records.empty() || records.back().count == kStringGroupSize ||
                          key != static_cast<uint16_t>(records.back().key + records.back().count);
        // The offset is the number of string bytes written so far.
        if (startGroup) records.push_back({key, 0, static_cast<uint16_t>(strings.size())});
        ++records.back().count;
        strings.push_back(static_cast<char>(text.size()));
        strings += text;
    }
    std::string out;
    out.reserve(2 + strings.size() + 2 + records.size() * 6);
    // put() keeps the space within 65535, so the size fits a Word.
    putWord(out, static_cast<uint16_t>(strings.size()));
    out += strings;
    putWord(out, static_cast<uint16_t>(records.size()));
    for (const Record& r : records) {
        putWord(out, r.key);
        putWord(out, r.count);
        putWord(out, r.offset);
    }
    return out;
}

std::string TStrListMaker::object() const {
    std::string out;
    // The type id comes first, then the data.
    putWord(out, kStringListTypeId);
    out += data();
    return out;
}

void TStrListMaker::store(quillon::Stream& out) const { out.writeString(object()); }

}  // namespace tv
