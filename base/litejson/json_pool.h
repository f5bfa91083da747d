// The process-wide pool of JSON node records and child containers.
//
// Three record pools (nodes, object member lists, array element arrays) share
// one lock. Each keeps its free records in a list and is fed by blocks of
// 1024 records that are not given back while the pool lives. In front of the
// lock every thread keeps a small stack of free records of each kind, so that
// taking and giving back a record usually costs no lock; the stacks go back
// to the shared lists in batches and when the thread ends. A record given
// back on another thread than the one that took it is simply reused there.
// After the pool is torn down at exit, allocation gives NULL and records
// given back are left alone.
//
// A node record also holds room for a name and a value of up to 27 bytes
// each, which the node's strings use until a longer text is set: the short
// texts of a document need no string buffer of their own and lie beside their
// node.
#pragma once

#include "litejson/json.h"

// A fresh node: references 1, type 0, no pending parent, pending index -1,
// empty name and value (in the record's own room), no container. NULL when no
// record can be had.
JsonVariant* JsonPoolNewNode();
// Destroys the node's strings and gives the record back.
void JsonPoolFreeNode(JsonVariant* pNode);

// An empty member list (10 list nodes per block) / element array. A
// container given back is emptied by the pool.
CClibPtrList* JsonPoolNewList();
void JsonPoolFreeList(CClibPtrList* pList);
CClibPtrArray* JsonPoolNewArray();
void JsonPoolFreeArray(CClibPtrArray* pArray);

// Records of each kind in use now (for tests and leak checks; exact while no
// other thread is taking or giving back records).
struct JsonPoolUsage {
    UINT nNodes;
    UINT nLists;
    UINT nArrays;
};
JsonPoolUsage JsonPoolGetUsage();
