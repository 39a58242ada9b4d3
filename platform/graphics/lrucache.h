// TLruCache: a map of bounded size that, when full, drops the entry used least recently
// (rather than everything), so a working set slightly larger than the bound still mostly
// hits. Finding and inserting take constant time on average.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace zef {

template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class TLruCache {
public:
  // At most Capacity entries (at least one).
  explicit TLruCache(std::size_t Capacity) : FCapacity(std::max<std::size_t>(Capacity, 1)) {}
  // The index refers into the list, so a copy would refer into the original; moves keep it.
  TLruCache(const TLruCache&) = delete;
  TLruCache& operator=(const TLruCache&) = delete;
  TLruCache(TLruCache&&) = default;
  TLruCache& operator=(TLruCache&&) = default;

  std::size_t Size() const { return FOrder.size(); }
  std::size_t Capacity() const { return FCapacity; }
  bool Empty() const { return FOrder.empty(); }

  // The value stored for K, now the most recently used entry, or null. Values stay at their
  // address until their entry is dropped.
  Value* Find(const Key& K) {
    const auto It = FIndex.find(K);
    if (It == FIndex.end()) return nullptr;
    FOrder.splice(FOrder.begin(), FOrder, It->second);
    return &It->second->second;
  }

  // Stores V for K, which must not be stored yet, as the most recently used entry, after
  // dropping the least recently used one when the cache is full.
  Value& Insert(const Key& K, Value V) {
    if (FOrder.size() >= FCapacity) DropOldest();
    FOrder.emplace_front(K, std::move(V));
    FIndex.emplace(K, FOrder.begin());
    return FOrder.front().second;
  }

  // The least recently used entry (the cache must not be empty), and dropping it.
  const Value& Oldest() const { return FOrder.back().second; }
  void DropOldest() {
    FIndex.erase(FOrder.back().first);
    FOrder.pop_back();
  }

  void Clear() {
    FIndex.clear();
    FOrder.clear();
  }

private:
  using TEntry = std::pair<Key, Value>;
  std::size_t FCapacity;
  std::list<TEntry> FOrder; // most recently used first
  std::unordered_map<Key, typename std::list<TEntry>::iterator, Hash, Equal> FIndex;
};

} // namespace zef
