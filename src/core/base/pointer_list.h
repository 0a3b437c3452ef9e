// A plain list of pointers on QuickFit nodes, for short-lived collections that nobody changes
// while they are walked (use ObjectList where that can happen).
#pragma once

#include <new>
#include <utility>

#include "core/base/quick_fit.h"

namespace w9 {

template <class T>
class PointerList {
    struct Node {
        T* Value;
        Node* Next;
    };

public:
    PointerList() = default;
    ~PointerList() { Clear(); }
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;
    PointerList(PointerList&& other) noexcept
        : m_Head(std::exchange(other.m_Head, nullptr)),
          m_Tail(std::exchange(other.m_Tail, nullptr)),
          m_Count(std::exchange(other.m_Count, 0)) {}
    PointerList& operator=(PointerList&& other) noexcept {
        if (this != &other) {
            Clear();
            m_Head = std::exchange(other.m_Head, nullptr);
            m_Tail = std::exchange(other.m_Tail, nullptr);
            m_Count = std::exchange(other.m_Count, 0);
        }
        return *this;
    }

    int Count() const { return m_Count; }
    bool IsEmpty() const { return m_Count == 0; }
    T* Front() const { return m_Head ? m_Head->Value : nullptr; }

    void Append(T* value) {
        Node* node = new (GameQuickFit().Alloc(sizeof(Node))) Node{value, nullptr};
        (m_Tail ? m_Tail->Next : m_Head) = node;
        m_Tail = node;
        ++m_Count;
    }

    void Prepend(T* value) {
        Node* node = new (GameQuickFit().Alloc(sizeof(Node))) Node{value, m_Head};
        m_Head = node;
        if (!m_Tail) m_Tail = node;
        ++m_Count;
    }

    // Unlinks the first node that holds the pointer; whether there was one.
    bool Remove(const T* value) {
        Node* previous = nullptr;
        for (Node* node = m_Head; node; previous = node, node = node->Next) {
            if (node->Value != value) continue;
            (previous ? previous->Next : m_Head) = node->Next;
            if (!node->Next) m_Tail = previous;
            GameQuickFit().Free(node);
            --m_Count;
            return true;
        }
        return false;
    }

    bool Contains(const T* value) const {
        for (Node* node = m_Head; node; node = node->Next) {
            if (node->Value == value) return true;
        }
        return false;
    }

    void Clear() {
        while (Node* node = m_Head) {
            m_Head = node->Next;
            GameQuickFit().Free(node);
        }
        m_Tail = nullptr;
        m_Count = 0;
    }

    class Iterator {
    public:
        explicit Iterator(Node* node) : m_Node(node) {}
        T* operator*() const { return m_Node->Value; }
        Iterator& operator++() {
            m_Node = m_Node->Next;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        Node* m_Node;
    };
    Iterator begin() const { return Iterator(m_Head); }
    Iterator end() const { return Iterator(nullptr); }

private:
    Node* m_Head = nullptr;
    Node* m_Tail = nullptr;
    int m_Count = 0;
};

}  // namespace w9
