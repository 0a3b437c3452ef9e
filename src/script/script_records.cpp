#include "script/script_records.h"

#include <algorithm>

namespace w9 {

std::int32_t ScriptNameHash(std::string_view name) {
    if (name.empty()) return 0;
    std::uint32_t h = static_cast<std::uint32_t>(
        static_cast<std::int32_t>(static_cast<signed char>(name.front())));
    for (char c : name) {
        h = 3u * h +
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    }
    return static_cast<std::int32_t>(h);
}

ScriptAttribute* ScriptObject::FindAttribute(std::string_view name) {
    for (ScriptAttribute& attribute : Attributes[Bucket(name)]) {
        if (attribute.Name == name) return &attribute;
    }
    return nullptr;
}

ScriptMethod* ScriptObject::FindMethod(std::string_view name) {
    for (ScriptMethod& method : Methods[Bucket(name)]) {
        if (method.Name == name) return &method;
    }
    return nullptr;
}

ScriptAttribute& ScriptObject::PushAttribute(ScriptAttribute attribute) {
    auto& bucket = Attributes[Bucket(attribute.Name)];
    return *bucket.insert(bucket.begin(), std::move(attribute));
}

ScriptMethod& ScriptObject::PushMethod(ScriptMethod method) {
    auto& bucket = Methods[Bucket(method.Name)];
    return *bucket.insert(bucket.begin(), std::move(method));
}

bool ScriptObject::RemoveAttribute(std::string_view name) {
    auto& bucket = Attributes[Bucket(name)];
    auto found = std::find_if(bucket.begin(), bucket.end(),
                              [&](const ScriptAttribute& a) { return a.Name == name; });
    if (found == bucket.end()) return false;
    bucket.erase(found);
    return true;
}

bool ScriptObject::RemoveMethod(std::string_view name) {
    auto& bucket = Methods[Bucket(name)];
    auto found = std::find_if(bucket.begin(), bucket.end(),
                              [&](const ScriptMethod& m) { return m.Name == name; });
    if (found == bucket.end()) return false;
    bucket.erase(found);
    return true;
}

bool ListElement::operator==(const ListElement& other) const {
    if (IsReference || other.IsReference) {
        return IsReference && other.IsReference && ReferenceKind == other.ReferenceKind &&
               ReferenceId == other.ReferenceId;
    }
    if (IsText != other.IsText) return false;
    return IsText ? Text == other.Text : Int == other.Int;
}

ListElement* ScriptList::Position(int n) {
    if (n < 1) return nullptr;
    if (n > static_cast<int>(Elements.size())) {
        Cursor = 0;
        return nullptr;
    }
    Cursor = n;
    return CursorElement();
}

ListElement* ScriptList::Next() {
    Cursor = CursorElement() ? Cursor + 1 : 1;
    if (Cursor > static_cast<int>(Elements.size())) Cursor = 0;
    return CursorElement();
}

ListElement* ScriptList::PeekNext() {
    std::size_t next = CursorElement() ? static_cast<std::size_t>(Cursor) : 0;
    return next < Elements.size() ? &Elements[next] : nullptr;
}

}  // namespace w9
