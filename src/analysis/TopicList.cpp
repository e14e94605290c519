/*
 * Keeps topic entries sorted either by uppercased name and then number, or by number alone. Each
 * Item caches its uppercased name as its key, so comparisons need no case conversion. Construction
 * drops repeated numbers, and insert keeps the order by using upper_bound. Lookup by number and
 * search by typed text use a binary search wherever the order allows it.
 */
#include "analysis/TopicList.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "common/CaseConversion.h"

namespace quillon {

std::string TopicListEntry::baseName() const {
  // Example: "Intro (10)" gives "Intro"; a name without " (" is returned whole.
  const size_t cut = name.find(" (");
  return cut == std::string::npos ? name : name.substr(0, cut);
}

std::string numberedName(uint16_t number) { return "hc" + std::to_string(number); }

std::string namedEntry(std::string_view name, uint16_t number) {
  std::string s(name);
  s += " (";
  s += std::to_string(number);
  s += ')';
  return s;
}

std::string digitsOnly(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

TopicList::TopicList(std::vector<TopicListEntry> entries, TopicOrder order) : order_(order) {
  items_.reserve(entries.size());
  std::unordered_set<uint16_t> seen;
  seen.reserve(entries.size());
  for (TopicListEntry& e : entries) {
    // The first entry of a number is kept, and later ones with that number are dropped.
    if (!seen.insert(e.number).second) continue;
    std::string key = upperCase(e.name);
    items_.push_back(Item{std::move(e), std::move(key)});
  }
  sortItems();
}

bool TopicList::less(const Item& a, const Item& b) const {
  if (order_ == TopicOrder::byName) {
    const int c = a.key.compare(b.key);
    if (c != 0) return c < 0;
  }
  // Equal names, and the whole byNumber order, are decided by number, so no two items compare
  // equal.
  return a.entry.number < b.entry.number;
}

void TopicList::sortItems() {
  std::sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) { return less(a, b); });
}

bool TopicList::insert(TopicListEntry entry) {
  // A number already listed is refused; in byName order the check is a linear scan.
  if (indexOfNumber(entry.number) < items_.size()) return false;
  Item item{std::move(entry), {}};
  item.key = upperCase(item.entry.name);
  auto at =
      std::upper_bound(items_.begin(), items_.end(), item, [this](const Item& a, const Item& b) { return less(a, b); });
  items_.insert(at, std::move(item));
  return true;
}

void TopicList::resort(TopicOrder order) {
  if (order == order_) return;
  order_ = order;
  sortItems();
}

size_t TopicList::indexOfNumber(uint16_t number) const {
  if (order_ == TopicOrder::byNumber) {
    auto it = std::lower_bound(items_.begin(), items_.end(), number,
                               [](const Item& a, uint16_t n) { return a.entry.number < n; });
    return it != items_.end() && it->entry.number == number ? static_cast<size_t>(it - items_.begin()) : items_.size();
  }
  // A list sorted by name is not sorted by number, so it is scanned; size() means absent.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].entry.number == number) return i;
  return items_.size();
}

size_t TopicList::search(std::string_view text) const {
  if (items_.empty()) return 0;
  size_t found;
  if (order_ == TopicOrder::byNumber) {
    const std::string digits = digitsOnly(text);
    if (digits.empty()) return 0;
    // Digits past the range of context numbers only lead past the last one.
    uint32_t value = 0;
    for (char c : digits) {
      // Example: "70000" stops above 65535, lower_bound reaches the end, and the clamp below
      // selects the last entry.
      value = value * 10 + static_cast<uint32_t>(c - '0');
      if (value > 0xFFFF) break;
    }
    auto it = std::lower_bound(items_.begin(), items_.end(), value,
                               [](const Item& a, uint32_t v) { return a.entry.number < v; });
    found = static_cast<size_t>(it - items_.begin());
  } else {
    if (text.empty()) return 0;
    const std::string key = upperCase(text);
    auto it = std::lower_bound(items_.begin(), items_.end(), key,
                               [](const Item& a, const std::string& k) { return a.key.compare(k) < 0; });
    found = static_cast<size_t>(it - items_.begin());
  }
  // Text sorting after every entry selects the last one, so a non-empty list always gets a valid
  // index.
  return std::min(found, items_.size() - 1);
}

}  // namespace quillon
