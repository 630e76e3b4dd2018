// A singly linked list that owns its items and carries one iteration cursor.
// Used by the renderer (device descriptions, viewports, device resources) and
// by the file layer. Only one walk over a list may be under way at a time.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// What DeleteAll does with the items; fixed by the list's use.
enum class ListOwnership {
  kPlainRecords,  // items are plain records, destroyed by plain deletion
  kPolymorphic,   // items are objects destroyed through their virtual destructor
  kBorrowed,      // items belong to someone else; only the nodes are freed
};

template <typename Item, ListOwnership kOwnership>
class OwnedList {
  static_assert(kOwnership != ListOwnership::kPlainRecords || !std::is_polymorphic_v<Item>,
                "a list of plain records holds no polymorphic items");
  static_assert(kOwnership != ListOwnership::kPolymorphic || std::has_virtual_destructor_v<Item>,
                "a polymorphic list destroys its items through a virtual destructor");

 public:
  struct Node {
    Item* item;  // the item, owned according to kOwnership
    Node* next;  // following node, or none at the tail
  };

  OwnedList() = default;
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  ~OwnedList() { DeleteAll(); }

  // Destroys the owned items and every node; the list is empty afterwards.
  void DeleteAll() {
    Node* node = head;
    while (node != nullptr) {
      Node* following = node->next;
      if constexpr (kOwnership != ListOwnership::kBorrowed) delete node->item;
      delete node;
      node = following;
    }
    head = nullptr;
    tail = nullptr;
    cursor = nullptr;
    count = 0;
  }

  // Takes ownership of item and links it at the tail. No item: adds nothing and
  // returns none.
  Item* Append(Item* item) {
    if (item == nullptr) return nullptr;
    Node* node = new Node{item, nullptr};
    if (tail == nullptr) {
      head = node;
    } else {
      tail->next = node;
    }
    tail = node;
    ++count;
    return item;
  }

  // Unlinks the node that holds item and destroys the item by the list's
  // ownership; a cursor standing on it moves to the following node. Returns
  // whether the list held item.
  bool Delete(Item* item) {
    if (item == nullptr) return false;
    Node* previous = nullptr;
    Node* node = head;
    while (node != nullptr && node->item != item) {
      previous = node;
      node = node->next;
    }
    if (node == nullptr) return false;
    (previous == nullptr ? head : previous->next) = node->next;
    if (tail == node) tail = previous;
    if (cursor == node) cursor = node->next;
    --count;
    if constexpr (kOwnership != ListOwnership::kBorrowed) delete node->item;
    delete node;
    return true;
  }

  // The item at the 0-based index, or none past the end.
  Item* At(std::uint32_t index) const {
    Node* node = NodeAt(index);
    return node == nullptr ? nullptr : node->item;
  }

  // Exchanges the items at positions i and j; nothing happens for equal or
  // out-of-range positions or when either node has no item.
  void Swap(std::uint32_t i, std::uint32_t j) {
    if (i == j) return;
    Node* first = NodeAt(i);
    Node* second = NodeAt(j);
    if (first == nullptr || second == nullptr || first->item == nullptr || second->item == nullptr) return;
    std::swap(first->item, second->item);
  }

  void Rewind() { cursor = head; }

  // The cursor's item, moving the cursor on; none once the walk is past the tail.
  Item* Next() {
    if (cursor == nullptr) return nullptr;
    Item* item = cursor->item;
    cursor = cursor->next;
    return item;
  }

  // Orders the items exactly as the exchange sort over positions does
  //   for i in 0 .. count-2, for j in i .. count-1: if comesAfter(At(i), At(j)) Swap(i, j)
  // with its order among equal items, but over an index of the items instead of
  // re-walking the list for every comparison. The cursor is left alone.
  template <typename ComesAfter>
  void ExchangeSort(ComesAfter comesAfter) {
    if (count < 2) return;
    std::vector<Item*> items;
    items.reserve(count);
    for (Node* node = head; node != nullptr; node = node->next) items.push_back(node->item);
    const std::size_t n = items.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
      for (std::size_t j = i; j < n; ++j) {
        if (items[i] != nullptr && items[j] != nullptr && comesAfter(*items[i], *items[j])) {
          std::swap(items[i], items[j]);
        }
      }
    }
    std::size_t position = 0;
    for (Node* node = head; node != nullptr; node = node->next) node->item = items[position++];
  }

  Node* head = nullptr;     // first node, or none
  Node* tail = nullptr;     // last node, or none
  Node* cursor = nullptr;   // node that Next returns next, or none
  std::uint32_t count = 0;  // number of nodes

 private:
  Node* NodeAt(std::uint32_t index) const {
    if (index >= count) return nullptr;
    Node* node = head;
    for (std::uint32_t step = 0; step < index && node != nullptr; ++step) node = node->next;
    return node;
  }
};

// The exchange sort exactly as written over list positions: every comparison
// re-reads both items with At and every exchange goes through Swap, which costs
// O(n^3) list steps. Kept as the reference that ExchangeSort must match.
template <typename Item, ListOwnership kOwnership, typename ComesAfter>
void ExchangeSortByListPositions(OwnedList<Item, kOwnership>& list, ComesAfter comesAfter) {
  const std::uint32_t n = list.count;
  if (n < 2) return;
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    for (std::uint32_t j = i; j < n; ++j) {
      Item* p = list.At(i);
      Item* q = list.At(j);
      if (p != nullptr && q != nullptr && comesAfter(*p, *q)) list.Swap(i, j);
    }
  }
}

}  // namespace engine
