/*
 * Holds a whole resource in memory as a key-ordered map of objects, lets callers get, put and
 * remove objects, and writes the resource back in one piece at the base position. For Open, the
 * constructor runs read(), which checks the header, back link and index before any object is kept.
 * size_ tracks the resource size image() would write, so put() can refuse growth past the Longint
 * limit. Each object carries an order number from nextOrder_: image() lays out objects by that
 * order and writes the index in key order. flush() runs from close() and the destructor.
 */
#include "tv/ResourceFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Stream.h"

namespace tv {

namespace {

// The four signature bytes that open every resource at its base.
constexpr char kMagic[4] = {'F', 'B', 'P', 'R'};
// The signature of the back link that follows the index.
constexpr char kBackLink[4] = {'F', 'B', 'B', 'L'};
// Signature, resource size and index position: 4 + 4 + 4 bytes.
constexpr int64_t kHeaderSize = 12;
// Three Words and one flag byte: 2 + 2 + 2 + 1.
constexpr int64_t kIndexFixed = 7;  // count, limit, delta and the duplicates flag
// Two Longints and a length byte: 4 + 4 + 1.
constexpr int64_t kItemMin = 9;     // position, size and an empty key
constexpr uint16_t kIndexDelta = 8;
// The back link stores the resource size + 8 as a signed Longint, so the resource size may be at
// most 0x7FFFFFFF - 8 for that value to fit.
constexpr int64_t kMaxResourceSize = 0x7FFFFFFF - 8;  // Longints, back link included

// Little-endian Word, low byte first: bytes 0x34 0x12 give 0x1234. The caller must keep at + 1
// inside s.
uint16_t word(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

// Builds the value from the highest byte down, so bytes 01 00 00 80 give 0x80000001. Values with
// the top bit set come back negative, and the range checks in read() then refuse them.
int32_t longint(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return static_cast<int32_t>(v);
}

void putWord(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Keeps only the low 32 bits. Callers pass values already held within kMaxResourceSize.
void putLongint(std::string& out, int64_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

}  // namespace

// base_ is the stream's position at this point, so a resource can sit inside a larger stream.
// Create marks the file modified, so even an empty resource is written once by flush().
TResourceFile::TResourceFile(std::unique_ptr<quillon::Stream> stream, Mode mode) : stream_(std::move(stream)) {
    if (!stream_ || !stream_->ok()) {
        setError(ResourceStatus::OpenError, "the file cannot be opened");
        return;
    }
    base_ = stream_->position();
    if (mode == Create) {
        modified_ = true;
        return;
    }
    read();
    if (!ok()) objects_.clear();
    // size_ starts at header plus fixed index (19). Each object adds its bytes plus its index
    // item, 9 + key length: a 10-byte object under "Strings" adds 10 + 9 + 7 = 26.
    for (const auto& [key, object] : objects_)
        size_ += static_cast<int64_t>(object.bytes.size()) + kItemMin + static_cast<int64_t>(key.size());
}

TResourceFile::~TResourceFile() { flush(); }

// Only the first failure is kept; later ones leave status and text as they were.
void TResourceFile::setError(ResourceStatus s, std::string text) {
    if (status_ != ResourceStatus::Ok) return;
    status_ = s;
    error_ = std::move(text);
}

void TResourceFile::read() {
    int64_t avail = stream_->size() - base_;
    // Reads up to 12 bytes, fewer when the stream is shorter, or none when the base lies past the
    // end. This lets a short stream be told apart as foreign or truncated.
    std::string head(static_cast<size_t>(std::clamp<int64_t>(avail, 0, kHeaderSize)), '\0');
    if (!stream_->readExact(head.data(), head.size()) || !stream_->ok()) {
        setError(ResourceStatus::OpenError, "the file cannot be read");
        return;
    }
    // Compares only the bytes actually read. A stream of three bytes that match the signature so
    // far passes here and is then reported as Truncated.
    if (std::memcmp(head.data(), kMagic, std::min<size_t>(head.size(), 4)) != 0) {
        setError(ResourceStatus::BadMagic, "not a resource file (no FBPR signature)");
        return;
    }
    if (head.size() < static_cast<size_t>(kHeaderSize)) {
        setError(ResourceStatus::Truncated, "the resource file ends inside its header");
        return;
    }
    int64_t resSize = longint(head, 4);
    int64_t indexPos = longint(head, 8);
    // The size must hold at least the header and an empty index (19 bytes). A negative Longint
    // fails here too.
    if (resSize < kHeaderSize + kIndexFixed || resSize > kMaxResourceSize) {
        setError(ResourceStatus::Corrupt, "the resource file gives an impossible size");
        return;
    }
    // The index must start after the header and leave its 7 fixed bytes before the resource ends.
    if (indexPos < kHeaderSize || indexPos > resSize - kIndexFixed) {
        setError(ResourceStatus::Corrupt, "the index position lies outside the resource");
        return;
    }
    // Checked against the real size before anything is allocated.
    if (resSize + 8 > avail) {
        setError(ResourceStatus::Truncated, "the resource file is shorter than its header says");
        return;
    }
    // The rest runs from the end of the header through the 8-byte back link. Offsets into all are
    // therefore offsets from the base.
    std::string rest(static_cast<size_t>(resSize + 8 - kHeaderSize), '\0');
    if (!stream_->readExact(rest.data(), rest.size()) || !stream_->ok()) {
        setError(ResourceStatus::Truncated, "the resource file cannot be read to its end");
        return;
    }
    std::string all = head + rest;
    // The back link is the signature at resSize followed by resSize + 8, the distance from the
    // base to the end of the back link.
    if (std::memcmp(all.data() + resSize, kBackLink, 4) != 0 || longint(all, resSize + 4) != resSize + 8) {
        setError(ResourceStatus::Corrupt, "the back link after the index is missing or wrong");
        return;
    }

    size_t at = static_cast<size_t>(indexPos);
    size_t indexEnd = static_cast<size_t>(resSize);
    uint16_t count = word(all, at);
    uint16_t limit = word(all, at + 2);
    // Skips the delta Word, which is not checked.
    at += 6;
    if (count > limit) {
        setError(ResourceStatus::Corrupt, "the index holds more items than its capacity");
        return;
    }
    // Bounds count before reserving, taking every item at its 9-byte minimum. With 100 bytes from
    // indexPos to resSize, 10 items need 97 and pass; 11 need 106 and are refused.
    if (static_cast<int64_t>(count) * kItemMin + kIndexFixed > resSize - indexPos) {
        setError(ResourceStatus::Corrupt, "the index count does not fit in the resource");
        return;
    }
    struct Item {
        std::string key;
        int64_t pos, size;
    };
    std::vector<Item> items;
    items.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        // The count check assumed empty keys, so each item and its key are still checked against
        // the end of the index.
        if (at + kItemMin > indexEnd) {
            setError(ResourceStatus::Corrupt, "the index runs past the end of the resource");
            return;
        }
        Item item;
        item.pos = longint(all, at);
        item.size = longint(all, at + 4);
        size_t keyLen = static_cast<unsigned char>(all[at + 8]);
        at += 9;
        if (at + keyLen > indexEnd) {
            setError(ResourceStatus::Corrupt, "the index runs past the end of the resource");
            return;
        }
        item.key = all.substr(at, keyLen);
        at += keyLen;
        // An object must lie between the header and the index and be long enough for a type id.
        if (item.pos < kHeaderSize || item.size < 2 || item.pos + item.size > indexPos) {
            setError(ResourceStatus::Corrupt, "resource \"" + item.key + "\" lies outside the object area");
            return;
        }
        // Strictly ascending keys, so a repeated key is refused as well as a misplaced one.
        if (!items.empty() && !(items.back().key < item.key)) {
            setError(ResourceStatus::Corrupt, "the index keys are not in ascending order");
            return;
        }
        items.push_back(std::move(item));
    }
    // The duplicates flag ends the index, and the index ends the resource.
    if (at + 1 != indexEnd) {
        setError(ResourceStatus::Corrupt, "the index does not end where the resource does");
        return;
    }

    // Keep the objects in the order they lie in the file.
    std::vector<size_t> byPos(items.size());
    for (size_t i = 0; i < byPos.size(); ++i) byPos[i] = i;
    // Orders items by position, keeping index order for equal positions. The order numbers handed
    // out below make image() write the objects back in the sequence they were read.
    std::stable_sort(byPos.begin(), byPos.end(), [&](size_t a, size_t b) { return items[a].pos < items[b].pos; });
    for (size_t i : byPos) {
        Item& item = items[i];
        objects_[item.key] =
            Object{all.substr(static_cast<size_t>(item.pos), static_cast<size_t>(item.size)), nextOrder_++};
    }
}

// Walks the map from its start, so the cost grows with i.
std::string TResourceFile::keyAt(size_t i) const {
    if (i >= objects_.size()) return {};
    return std::next(objects_.begin(), static_cast<std::ptrdiff_t>(i))->first;
}

std::optional<std::string> TResourceFile::get(const std::string& key) const {
    auto it = objects_.find(key);
    if (it == objects_.end()) return std::nullopt;
    // Returns its own copy of the stored bytes.
    return it->second.bytes;
}

std::optional<TStringList> TResourceFile::getStringList(const std::string& key) const {
    auto it = objects_.find(key);
    if (it == objects_.end()) return std::nullopt;
    // A missing key and a malformed list both give nullopt; the reason is not kept.
    return TStringList::fromObject(it->second.bytes);
}

// A refusal sets only the error text and leaves the status Ok. An accepted object takes a fresh
// order number, so a replaced one moves to the end of the file.
bool TResourceFile::put(const std::string& key, std::string object) {
    if (!stream_ || !ok()) return false;
    // The key's length is stored in one byte.
    if (key.size() > kMaxResourceKey) return refuse("resource name longer than 255 characters");
    if (object.size() < 2) return refuse("resource \"" + key + "\" has no type id");
    auto it = objects_.find(key);
    // The count limit applies only to a new key; replacing an object at the limit is allowed.
    if (it == objects_.end() && objects_.size() >= kMaxResources) return refuse("too many resources in one file");
    // The resource's size and positions are Longints.
    int64_t size = size_ + static_cast<int64_t>(object.size());
    // A new key adds its object and index item. A replacement adds the difference: 10 bytes
    // replaced by 30 raise size_ by 20.
    if (it == objects_.end())
        size += kItemMin + static_cast<int64_t>(key.size());
    else
        size -= static_cast<int64_t>(it->second.bytes.size());
    // Refusing here leaves size_ and the map unchanged.
    if (size > kMaxResourceSize) return refuse("the resource file would be larger than 2 GiB");
    size_ = size;
    objects_[key] = Object{std::move(object), nextOrder_++};
    modified_ = true;
    return true;
}

bool TResourceFile::refuse(std::string why) {
    error_ = std::move(why);
    return false;
}

// Subtracts exactly what the constructor or put() added for this key.
bool TResourceFile::remove(const std::string& key) {
    if (!stream_ || !ok()) return false;
    auto it = objects_.find(key);
    if (it == objects_.end()) return false;
    size_ -= static_cast<int64_t>(it->second.bytes.size()) + kItemMin + static_cast<int64_t>(key.size());
    objects_.erase(it);
    modified_ = true;
    return true;
}

std::string TResourceFile::image() const {
    std::vector<std::pair<const std::string*, const Object*>> inFileOrder;
    inFileOrder.reserve(objects_.size());
    for (const auto& [key, object] : objects_) inFileOrder.emplace_back(&key, &object);
    // Sorts by order number, which sets where each object lies in the image.
    std::sort(inFileOrder.begin(), inFileOrder.end(),
              [](const auto& a, const auto& b) { return a.second->order < b.second->order; });

    // A 12-byte placeholder for the header, filled once the resource size and index position are
    // known.
    std::string out(kHeaderSize, '\0');
    std::map<std::string, std::pair<int64_t, int64_t>> where;
    for (const auto& [key, object] : inFileOrder) {
        where[*key] = {static_cast<int64_t>(out.size()), static_cast<int64_t>(object->bytes.size())};
        out += object->bytes;
    }
    int64_t indexPos = static_cast<int64_t>(out.size());
    uint16_t count = static_cast<uint16_t>(objects_.size());
    // Rounds the count up to a multiple of 8, at least 8: 0 gives 8, 8 gives 8, 9 gives 16.
    // kMaxResources keeps this within a Word.
    uint16_t limit = static_cast<uint16_t>(std::max<size_t>(8, (objects_.size() + 7) / 8 * 8));
    putWord(out, count);
    putWord(out, limit);
    putWord(out, kIndexDelta);
    for (const auto& [key, place] : where) {
        putLongint(out, place.first);
        putLongint(out, place.second);
        out.push_back(static_cast<char>(key.size()));
        out += key;
    }
    out.push_back('\0');  // no duplicate keys
    int64_t resSize = static_cast<int64_t>(out.size());
    out.append(kBackLink, 4);
    // The back link counts the resource plus its own 8 bytes.
    putLongint(out, resSize + 8);

    // The header is filled in last, over the placeholder.
    std::memcpy(out.data(), kMagic, 4);
    std::string sizes;
    putLongint(sizes, resSize);
    putLongint(sizes, indexPos);
    out.replace(4, 8, sizes);
    return out;
}

bool TResourceFile::flush() {
    // A failed or closed file writes nothing. An unchanged one reports success without writing.
    if (!stream_ || !ok()) return false;
    if (!modified_) return true;
    std::string bytes = image();
    // Writes from the base. Bytes already past the new end stay in the stream.
    stream_->seek(base_);
    stream_->write(bytes.data(), bytes.size());
    stream_->flush();
    if (!stream_->ok()) {
        setError(ResourceStatus::WriteError, "the resource file cannot be written");
        return false;
    }
    // Only a successful write clears modified_, so a failed flush is tried again by the next call.
    modified_ = false;
    return true;
}

bool TResourceFile::close() {
    // Already closed: just reports the status.
    if (!stream_) return ok();
    bool done = flush();
    // Only a FileStream reports a close result. Any other stream is released without one.
    if (auto* file = dynamic_cast<quillon::FileStream*>(stream_.get())) {
        if (file->close() != quillon::stOk && ok()) {
            setError(ResourceStatus::WriteError, "the resource file cannot be written");
            done = false;
        }
    }
    // Without a stream, later put(), remove() and flush() return false.
    stream_.reset();
    return done && ok();
}

// ---------------------------------------------------------------- "Strings"

std::string stringsResourceImage(const TStrListMaker& list) {
    // Builds the resource on a memory stream and returns its image.
    TResourceFile res(std::make_unique<quillon::MemoryStream>(), TResourceFile::Create);
    res.put(kStringsKey, list);
    return res.image();
}

bool writeStringsResource(const std::string& path, const TStrListMaker& list, std::string* error) {
    std::string bytes = stringsResourceImage(list);
    // The image goes to a file beside path first, and the rename replaces path only after that
    // file is written and closed.
    std::string temp = path + ".new~";
    // Records the reason, removes the temporary file and returns false, so each failure ends in a
    // single return.
    auto say = [&](const std::string& why) {
        if (error) *error = why;
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    };
    {
        quillon::FileStream out(temp, quillon::FileStream::Create);
        if (!out.ok()) return say("cannot create " + temp);
        out.write(bytes.data(), bytes.size());
        // The stream is closed inside this block, before the rename.
        if (out.close() != quillon::stOk) return say("cannot write " + temp);
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) return say("cannot replace " + path + ": " + ec.message());
    return true;
}

bool writeStringsResource(const std::string& path, const std::map<uint16_t, std::string>& texts, std::string* error) {
    TStrListMaker list;
    for (const auto& [key, text] : texts) {
        // The first text put() refuses stops the call before any file is touched.
        if (!list.put(key, text)) {
            if (error) *error = list.error();
            return false;
        }
    }
    return writeStringsResource(path, list, error);
}

std::optional<TStringList> readStringsResource(const std::string& path, std::string* error) {
    auto stream = std::make_unique<quillon::FileStream>(path, quillon::FileStream::Read);
    if (!stream->ok()) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    TResourceFile res(std::move(stream), TResourceFile::Open);
    if (!res.ok()) {
        // Error texts are prefixed with the path.
        if (error) *error = path + ": " + res.errorText();
        return std::nullopt;
    }
    auto object = res.get(kStringsKey);
    if (!object) {
        if (error) *error = path + ": no string list \"Strings\"";
        return std::nullopt;
    }
    std::string why;
    // fromObject() also checks the type id before parsing the list.
    auto list = TStringList::fromObject(*object, &why);
    if (!list && error) *error = path + ": " + why;
    return list;
}

}  // namespace tv
