// The lists in which the game keeps the objects of a level: side members, the characters of an AI
// group, bodies and many temporary selections. An object may leave a list while code further up
// the call stack walks it: every live ObjectListIterator is registered with its list, and a
// removal moves the iterators on the removed node to its successor, so each element that stays is
// visited once. Nodes come from the game's QuickFit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "core/base/quick_fit.h"

namespace w9 {

template <class Element>
class BasicObjectList;

// The end of a safe walk (see BasicObjectList::begin).
struct ObjectListEnd {};
template <class Element>
class ObjectListIterator;

namespace object_list_detail {

template <class Element>
struct Node {
    Element Value;
    Node* Next = nullptr;
};

template <class Element>
Node<Element>* NewNode(Element&& value) {
    void* block = GameQuickFit().Alloc(sizeof(Node<Element>));
    return new (block) Node<Element>{std::move(value), nullptr};
}

template <class Element>
void DeleteNode(Node<Element>* node) {
    node->~Node();
    GameQuickFit().Free(node);
}

template <class T>
T* RawPointer(T* p) {
    return p;
}
template <class T>
T* RawPointer(const std::unique_ptr<T>& p) {
    return p.get();
}

template <class Element>
struct ObjectOf;
template <class T>
struct ObjectOf<T*> {
    using Type = T;
};
template <class T>
struct ObjectOf<std::unique_ptr<T>> {
    using Type = T;
};

}  // namespace object_list_detail

// A list of T* (ObjectList) or of owned objects (OwningObjectList). Element order is the order of
// appending.
template <class Element>
class BasicObjectList {
    using Node = object_list_detail::Node<Element>;

public:
    using Object = typename object_list_detail::ObjectOf<Element>::Type;
    using Iterator = ObjectListIterator<Element>;

    BasicObjectList() = default;
    ~BasicObjectList() {
        Clear();
        DetachIterators();
    }
    BasicObjectList(const BasicObjectList&) = delete;
    BasicObjectList& operator=(const BasicObjectList&) = delete;

    int Count() const { return m_Count; }
    bool IsEmpty() const { return m_Count == 0; }
    Object* Front() const { return m_Head ? Raw(m_Head) : nullptr; }
    Object* Back() const { return m_Tail ? Raw(m_Tail) : nullptr; }

    void Append(Element object) {
        Node* node = object_list_detail::NewNode(std::move(object));
        if (!m_Head || !m_Tail) {
            m_Head = m_Tail = node;
        } else {
            m_Tail->Next = node;
            m_Tail = node;
        }
        ++m_Count;
    }

    bool Contains(const Object* object) const {
        for (Node* node = m_Head; node; node = node->Next) {
            if (Raw(node) == object) return true;
        }
        return false;
    }

    // Unlinks the first node that holds the object and hands the element back (for an owning
    // list, dropping it destroys the object); an empty element when it was absent. The hook set
    // with OnRemove runs in either case.
    Element Remove(const Object* object) {
        Element removed{};
        Node* previous = nullptr;
        for (Node* node = m_Head; node; previous = node, node = node->Next) {
            if (Raw(node) == object) {
                removed = RemoveNode(node, previous);
                break;
            }
        }
        if (m_OnRemove) m_OnRemove();
        return removed;
    }

    // Runs after every Remove, found or not (the squad portraits follow the local side's list).
    void OnRemove(std::function<void()> hook) { m_OnRemove = std::move(hook); }

    // Unlinks every node; the iterators on them move to the end. An owning list destroys its
    // objects.
    void Clear() {
        while (m_Head) RemoveNode(m_Head, nullptr);
    }

    // Clears the list and detaches every iterator from it, as when the list's owner goes away.
    void DeleteAll() {
        Clear();
        DetachIterators();
    }

    class PlainIterator {
    public:
        explicit PlainIterator(Node* node) : m_Node(node) {}
        Object* operator*() const { return Raw(m_Node); }
        PlainIterator& operator++() {
            m_Node = m_Node->Next;
            return *this;
        }
        bool operator==(const PlainIterator&) const = default;

    private:
        Node* m_Node;
    };
    // A range-for over a list walks it safely: the loop's iterator is registered, so the body may
    // remove any object, the current one included. A const list is walked plainly, for queries
    // that change nothing.
    Iterator begin() { return Iterator(*this); }
    ObjectListEnd end() { return {}; }
    PlainIterator begin() const { return PlainIterator(m_Head); }
    PlainIterator end() const { return PlainIterator(nullptr); }

private:
    friend class ObjectListIterator<Element>;

    static Object* Raw(const Node* node) { return object_list_detail::RawPointer(node->Value); }

    Element RemoveNode(Node* node, Node* previous) {
        for (Iterator* it = m_Iterators; it; it = it->m_NextInList) {
            if (it->m_Node == node) {
                it->m_Node = node->Next;
                it->m_Stepped = false;
            }
        }
        (previous ? previous->Next : m_Head) = node->Next;
        if (!node->Next) m_Tail = previous;
        Element value = std::move(node->Value);
        object_list_detail::DeleteNode(node);
        --m_Count;
        return value;
    }

    void Register(Iterator* it) {
        it->m_PreviousInList = nullptr;
        it->m_NextInList = m_Iterators;
        if (m_Iterators) m_Iterators->m_PreviousInList = it;
        m_Iterators = it;
    }

    void Unregister(Iterator* it) {
        (it->m_PreviousInList ? it->m_PreviousInList->m_NextInList : m_Iterators) =
            it->m_NextInList;
        if (it->m_NextInList) it->m_NextInList->m_PreviousInList = it->m_PreviousInList;
        it->m_PreviousInList = it->m_NextInList = nullptr;
    }

    void DetachIterators() {
        while (Iterator* it = m_Iterators) {
            Unregister(it);
            it->m_List = nullptr;
            it->m_Node = nullptr;
            it->m_Stepped = false;
        }
    }

    Node* m_Head = nullptr;
    Node* m_Tail = nullptr;
    int m_Count = 0;
    Iterator* m_Iterators = nullptr;  // every live iterator on this list, linked through them
    std::function<void()> m_OnRemove;
};

// Walks a list that may change under it, either by range-for (`for (Monster* m : list)`) or by
// hand:
//     for (ObjectList<Monster>::Iterator it(list); !it.AtEnd(); it.Next()) { Use(*it.Get()); }
// An element removed while the iterator stands on it is passed over, and the iterator goes on
// with its successor, so every element that stays in the list is visited once.
template <class Element>
class ObjectListIterator {
public:
    using List = BasicObjectList<Element>;
    using Object = typename List::Object;

    // Stands on the list's first element.
    explicit ObjectListIterator(List& list) : m_List(&list), m_Node(list.m_Head) {
        list.Register(this);
    }
    ObjectListIterator(const ObjectListIterator& other)
        : m_List(other.m_List), m_Node(other.m_Node), m_Stepped(other.m_Stepped) {
        if (m_List) m_List->Register(this);
    }
    ObjectListIterator& operator=(const ObjectListIterator& other) {
        if (this == &other) return *this;
        if (m_List) m_List->Unregister(this);
        m_List = other.m_List;
        m_Node = other.m_Node;
        m_Stepped = other.m_Stepped;
        if (m_List) m_List->Register(this);
        return *this;
    }
    ~ObjectListIterator() {
        if (m_List) m_List->Unregister(this);
    }

    bool AtEnd() const { return m_Node == nullptr; }
    // The element it stands on; null at the end.
    Object* Get() const { return m_Node ? List::Raw(m_Node) : nullptr; }
    // Moves to the next element, unless a removal has already moved it there.
    void Next() {
        if (m_Stepped && m_Node) m_Node = m_Node->Next;
        m_Stepped = true;
    }
    // For range-for.
    Object* operator*() const { return Get(); }
    ObjectListIterator& operator++() {
        Next();
        return *this;
    }
    friend bool operator==(const ObjectListIterator& it, ObjectListEnd) { return it.AtEnd(); }

    // Goes back to the first element.
    void Restart() {
        m_Node = m_List ? m_List->m_Head : nullptr;
        m_Stepped = true;
    }
    // Whether it was placed or stepped by its owner, rather than moved by a removal.
    bool WasStepped() const { return m_Stepped; }
    // Whether it still belongs to a list (DeleteAll and the list's end detach it).
    bool IsAttached() const { return m_List != nullptr; }

private:
    friend class BasicObjectList<Element>;

    List* m_List;
    typename List::Node* m_Node;
    bool m_Stepped = true;
    ObjectListIterator* m_PreviousInList = nullptr;
    ObjectListIterator* m_NextInList = nullptr;
};

template <class T>
using ObjectList = BasicObjectList<T*>;
template <class T>
using OwningObjectList = BasicObjectList<std::unique_ptr<T>>;

}  // namespace w9
