#pragma once
// The topic list of a compiled help file: one entry per context number,
// named "hc" + number until the context constants give it a name, sorted by
// name (upper case) or by number. The Topics windows and the `links` verb
// show it; searching, resorting and the link lists work on it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

enum class TopicOrder { byName, byNumber };

struct TopicListEntry {
  std::string name;       // "hc" + number, or name + " (" + number + ")"
  uint16_t number = 0;    // context number
  int32_t position = -1;  // file offset of the topic object
  // The name without its " (" + number + ")" part.
  std::string baseName() const;
};

// "hc" + number; and the form once a name is known.
std::string numberedName(uint16_t number);
std::string namedEntry(std::string_view name, uint16_t number);

class TopicList {
 public:
  explicit TopicList(TopicOrder order = TopicOrder::byName) : order_(order) {}
  // The entries in the given order; of entries with one context number only
  // the first is kept.
  TopicList(std::vector<TopicListEntry> entries, TopicOrder order);

  TopicOrder order() const { return order_; }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const TopicListEntry& at(size_t i) const { return items_[i].entry; }

  // Inserts in order; false (nothing inserted) when an entry of that number
  // is in the list already.
  bool insert(TopicListEntry entry);
  // The same entries in another order.
  void resort(TopicOrder order);
  // The index of the entry of a context number, or size().
  size_t indexOfNumber(uint16_t number) const;

  // The line a search text leads to: 0 for an empty text, else the first
  // entry not less than the text (the last entry when there is none). In
  // number order the text is read as a number.
  size_t search(std::string_view text) const;

 private:
  struct Item {
    TopicListEntry entry;
    std::string key;  // the name in upper case
  };
  bool less(const Item& a, const Item& b) const;
  void sortItems();

  TopicOrder order_;
  std::vector<Item> items_;
};

// What a search line in number order keeps of a text: its digits.
std::string digitsOnly(std::string_view text);

}  // namespace quillon
