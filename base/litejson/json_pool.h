// The process-wide pool of JSON node records and child containers.
//
// Three record pools (nodes, object member lists, array element arrays) share
// one lock. Each keeps the records in use on a doubly linked list and the
// free ones on a free list, and is fed by blocks of 1024 records that are not
// given back while the pool lives. After the pool is torn down at exit,
// allocation gives NULL and records given back are left alone.
#pragma once

#include "litejson/json.h"

// A fresh node: references 1, type 0, no pending parent, pending index -1,
// empty name and value, no container. NULL when no record can be had.
JsonVariant* JsonPoolNewNode();
// Destroys the node's strings and gives the record back.
void JsonPoolFreeNode(JsonVariant* pNode);

// An empty member list (10 list nodes per block) / element array. A
// container given back is emptied by the pool.
CClibPtrList* JsonPoolNewList();
void JsonPoolFreeList(CClibPtrList* pList);
CClibPtrArray* JsonPoolNewArray();
void JsonPoolFreeArray(CClibPtrArray* pArray);

// Records of each kind in use now (for tests and leak checks).
struct JsonPoolUsage {
    UINT nNodes;
    UINT nLists;
    UINT nArrays;
};
JsonPoolUsage JsonPoolGetUsage();
