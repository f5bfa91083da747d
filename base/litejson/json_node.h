// Internal steps of the JSON node model shared by its source files.
#pragma once

#include "litejson/json.h"

#define JSON_SOURCE "litejson/json"

inline int JsonTypeOf(HJSONVARIANT hNode) {
    return hNode == nullptr ? JT_NULL : (hNode->bType & JT_TYPEMASK);
}
inline CClibPtrList* JsonListOf(HJSONVARIANT hNode) {
    return (hNode->bType & JT_TYPEMASK) == JT_OBJECT ? static_cast<CClibPtrList*>(hNode->pChildren)
                                                     : nullptr;
}
inline CClibPtrArray* JsonArrayOf(HJSONVARIANT hNode) {
    return (hNode->bType & JT_TYPEMASK) == JT_ARRAY ? static_cast<CClibPtrArray*>(hNode->pChildren)
                                                    : nullptr;
}

// Sets the type byte (type and the two high flag bits), copies the name
// (NULL keeps the current one) and attaches an empty container for objects
// and arrays. The node holds no value or container when called.
void JsonVariantInit(HJSONVARIANT hNode, LPCSTR lpszName, int nType, BYTE bHighFlags);
// Empties the value text, releases every child and gives the container back.
void JsonVariantClear(HJSONVARIANT hNode);
// Deep copy of value text and children between two nodes of the same type.
void JsonVariantCopy(HJSONVARIANT hTarget, HJSONVARIANT hSource);
// Adds a child as JsonVariantAddChild does, taking over the caller's reference
// instead of taking a new one; on failure the child is released.
BOOL JsonVariantAdoptChild(HJSONVARIANT hParent, HJSONVARIANT hChild);
