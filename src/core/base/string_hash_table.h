// A chained hash table keyed by texts, for the game's name look-ups (the text reader's named
// constants, package indexes, caches by file name). A key may be entered more than once: the
// newest entry is found first, and removing it uncovers the one before. Keys compare exactly.
// Its nodes come from the game's QuickFit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/quick_fit.h"

namespace w9 {

// The bucket of a text in a table of bucketCount buckets. The first character counts twice
// (the sum starts from it and then takes every character); characters are signed bytes.
inline std::uint32_t HashString(std::uint32_t bucketCount, std::string_view text) {
    if (text.empty() || bucketCount == 0) return 0;
    std::int32_t h = static_cast<signed char>(text.front());
    for (char c : text) {
        h = static_cast<std::int32_t>(3u * static_cast<std::uint32_t>(h) +
                                      static_cast<std::uint32_t>(static_cast<signed char>(c)));
    }
    return static_cast<std::uint32_t>(h) % bucketCount;
}

template <class T>
class StringHashTable {
public:
    static constexpr std::uint32_t DefaultBucketCount = 131;

    struct Entry {
        std::string Key;
        T Value;
    };

    explicit StringHashTable(std::uint32_t bucketCount = DefaultBucketCount)
        : m_Buckets(bucketCount == 0 ? 1 : bucketCount) {}

    // The newest entry of the key, or null.
    Entry* Find(std::string_view key) {
        for (Node* node = Bucket(key).get(); node; node = node->Next.get()) {
            if (node->Item.Key == key) return &node->Item;
        }
        return nullptr;
    }
    const Entry* Find(std::string_view key) const {
        return const_cast<StringHashTable*>(this)->Find(key);
    }

    // Adds an entry in front of any earlier one of the same key.
    Entry& Insert(std::string_view key, T value) {
        NodePtr& head = Bucket(key);
        Node* node = QuickFitAllocator<Node>().allocate(1);
        std::construct_at(node, Entry{std::string(key), std::move(value)}, std::move(head));
        head = NodePtr(node);
        ++m_Count;
        return head->Item;
    }

    // Removes the newest entry of the key; false when there is none.
    bool Remove(std::string_view key) {
        for (NodePtr* link = &Bucket(key); *link; link = &(*link)->Next) {
            if ((*link)->Item.Key != key) continue;
            *link = std::move((*link)->Next);
            --m_Count;
            return true;
        }
        return false;
    }

    // The first entry holding the value, searching the buckets in order; null when none does.
    const Entry* FindByValue(const T& value) const {
        for (const auto& head : m_Buckets) {
            for (const Node* node = head.get(); node; node = node->Next.get()) {
                if (node->Item.Value == value) return &node->Item;
            }
        }
        return nullptr;
    }

    // Every entry, bucket by bucket and newest first within a bucket.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const auto& head : m_Buckets) {
            for (const Node* node = head.get(); node; node = node->Next.get()) visit(node->Item);
        }
    }

    void Clear() {
        for (auto& head : m_Buckets) ClearChain(head);
        m_Count = 0;
    }

    std::size_t Count() const { return m_Count; }
    std::uint32_t BucketCount() const { return static_cast<std::uint32_t>(m_Buckets.size()); }

    StringHashTable(StringHashTable&&) noexcept = default;
    StringHashTable& operator=(StringHashTable&&) noexcept = default;
    ~StringHashTable() { Clear(); }

private:
    struct Node;
    struct NodeDeleter {
        void operator()(Node* node) const {
            std::destroy_at(node);
            QuickFitAllocator<Node>().deallocate(node, 1);
        }
    };
    using NodePtr = std::unique_ptr<Node, NodeDeleter>;
    struct Node {
        Node(Entry item, NodePtr next) : Item(std::move(item)), Next(std::move(next)) {}
        Entry Item;
        NodePtr Next;
    };

    NodePtr& Bucket(std::string_view key) { return m_Buckets[HashString(BucketCount(), key)]; }

    // Unlinks node by node, so that a long chain does not recurse once per node.
    static void ClearChain(NodePtr& head) {
        while (head) head = std::move(head->Next);
    }

    std::vector<NodePtr> m_Buckets;
    std::size_t m_Count = 0;
};

}  // namespace w9
