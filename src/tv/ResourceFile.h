#pragma once
// Resource files: named objects (16-bit type id + data) in one stream.
//
// Layout from the base position (the stream's position when the file is
// opened or created; 0 for a file of its own), numbers little-endian:
//   "FBPR", resource size (Longint, base to end of index), index position
//   (Longint, from the base), the objects one after another, the index, and
//   the back link "FBBL" + (resource size + 8).
// The index is a sorted collection without a type id: count, limit (the
// capacity, a multiple of 8, at least 8), delta 8, then per key in ascending
// byte order position (Longint), size (Longint) and the key (length byte +
// bytes); last the duplicates flag, 0.
//
// The whole resource is held in memory (these files are small) and written
// back in one piece by flush(): put() of an existing key replaces its object
// and remove() drops one, without leaving dead bytes behind. Objects keep the
// order in which they were first written; a replaced object moves to the end.
// Rewriting a stream in place cannot shorten it: bytes left after the back
// link are ignored by readers. The path functions at the end write a new file
// through a temporary one instead.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tv/StringList.h"

namespace quillon {
class Stream;
}

namespace tv {

enum class ResourceStatus {
    Ok,
    OpenError,   // the stream could not be opened or read
    BadMagic,    // not a resource file
    Truncated,   // the file ends before its header, objects, index or back link
    Corrupt,     // sizes or the index contradict each other
    WriteError,  // writing the stream failed
};

inline constexpr const char* kStringsKey = "Strings";
inline constexpr size_t kMaxResourceKey = 255;
inline constexpr size_t kMaxResources = 0xFFF8;  // the limit (a Word) must stay a multiple of 8

class TResourceFile {
public:
    enum Mode {
        Open,    // read the resource file at the stream's position; refuse anything else
        Create,  // start an empty resource file at the stream's position
    };

    TResourceFile(std::unique_ptr<quillon::Stream> stream, Mode mode);
    // Writes pending changes, like flush(); use close() to learn whether it worked.
    ~TResourceFile();
    TResourceFile(const TResourceFile&) = delete;
    TResourceFile& operator=(const TResourceFile&) = delete;

    // The first failure; once opening failed the file stays empty and unusable.
    // errorText() also tells why the last put() was refused (the status stays Ok).
    ResourceStatus status() const { return status_; }
    bool ok() const { return status_ == ResourceStatus::Ok; }
    const std::string& errorText() const { return error_; }

    size_t count() const { return objects_.size(); }
    // The i-th key in ascending order; empty past the end.
    std::string keyAt(size_t i) const;

    // The object stored under key: type id followed by its data.
    std::optional<std::string> get(const std::string& key) const;
    // The string list stored under key; nothing when absent or not a valid list.
    std::optional<TStringList> getStringList(const std::string& key) const;

    // Stores an object (type id + data) under key, replacing one stored there.
    // Refused for keys over 255 bytes, objects shorter than a type id, more
    // than 65528 objects, or a resource that would pass 2 GiB.
    bool put(const std::string& key, std::string object);
    bool put(const std::string& key, const TStrListMaker& list) { return put(key, list.object()); }
    // Drops the object under key; false when there was none.
    bool remove(const std::string& key);

    // The bytes flush() writes: header, objects, index and back link.
    std::string image() const;
    // Writes the resource at the base when anything changed since it was
    // opened or last flushed (a created file is always written once).
    bool flush();
    // Flushes and closes the stream; false when anything failed.
    bool close();

private:
    struct Object {
        std::string bytes;
        uint64_t order;  // position in the file: first written first
    };

    void setError(ResourceStatus s, std::string text);
    bool refuse(std::string why);
    void read();

    std::unique_ptr<quillon::Stream> stream_;
    int64_t base_ = 0;
    std::map<std::string, Object> objects_;  // std::string orders by unsigned bytes
    uint64_t nextOrder_ = 0;
    int64_t size_ = 12 + 7;  // the resource size image() writes: header, index and objects
    bool modified_ = false;
    ResourceStatus status_ = ResourceStatus::Ok;
    std::string error_;
};

// A resource file holding one string list under "Strings", as QUILLON.RES and
// a string-table project's string.res are.
std::string stringsResourceImage(const TStrListMaker& list);
// Writes it to path through a temporary file beside it, so that a failure
// leaves an existing file whole. On failure *error (when given) says why.
bool writeStringsResource(const std::string& path, const TStrListMaker& list, std::string* error = nullptr);
// The same from texts by key; refused before anything is written when a
// text cannot be stored.
bool writeStringsResource(const std::string& path, const std::map<uint16_t, std::string>& texts,
                          std::string* error = nullptr);
// Reads the string list "Strings" of the resource file at path.
std::optional<TStringList> readStringsResource(const std::string& path, std::string* error = nullptr);

}  // namespace tv
