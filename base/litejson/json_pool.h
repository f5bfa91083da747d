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
// A node record also holds room for a name of up to 7 bytes and a value of
// up to 47 bytes, which the node's strings use until a longer text is set:
// the short texts of a document need no string buffer of their own and lie
// beside their node. The node, the headers of both texts and the name's room
// share the record's first cache line, so that measuring a tree (types,
// lengths, containers) reads one line per node; the value's room and the
// pending link fill the second.
#pragma once

#include "litejson/json.h"

// The longest name a node record holds in its own room.
constexpr int kJsonNameRoom = 7;

// A fresh node: references 1, type 0, no pending parent, pending index -1,
// empty name and value (in the record's own room), no container. NULL when no
// record can be had.
JsonVariant* JsonPoolNewNode();
// Destroys the node's strings and gives the record back.
void JsonPoolFreeNode(JsonVariant* pNode);

// A pending node's link to the object or array it is to join (holding one
// reference on it) and, for an array element, the position it is to take
// (-1 otherwise). Set only while the node's type byte has JT_PENDING; a
// fresh node's link is empty.
struct JsonPendingLink {
    JsonVariant* pParent;
    int nIndex;
};
JsonPendingLink& JsonPoolPendingOf(JsonVariant* pNode);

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
