// A first-in first-out queue of small values kept in fixed-size blocks, for
// the completion port's posted packets and ready sockets. Blocks are taken
// as the queue grows; one emptied block is kept for reuse, the others go
// back to the heap. Not locked: the port's mutex guards it.
#pragma once

#include <cstdlib>

#include "wintypes.h"

template <class T>
class TIocpQueue {
public:
    explicit TIocpQueue(DWORD dwPerBlock) : m_dwPerBlock(dwPerBlock < 1 ? 1 : dwPerBlock) {}
    ~TIocpQueue() {
        while (m_pHead != nullptr) {
            Block* pNext = m_pHead->pNext;
            std::free(m_pHead);
            m_pHead = pNext;
        }
        std::free(m_pSpare);
    }
    TIocpQueue(const TIocpQueue&) = delete;
    TIocpQueue& operator=(const TIocpQueue&) = delete;

    BOOL IsEmpty() const { return m_pHead == nullptr || m_pHead->dwFirst == m_pHead->dwEnd; }

    // FALSE when no block could be had.
    BOOL Push(const T& value) {
        if (m_pTail == nullptr || m_pTail->dwEnd == m_dwPerBlock) {
            Block* pBlock = m_pSpare;
            m_pSpare = nullptr;
            if (pBlock == nullptr) {
                pBlock = static_cast<Block*>(std::malloc(sizeof(Block) + sizeof(T) * m_dwPerBlock));
                if (pBlock == nullptr) return FALSE;
            }
            pBlock->pNext = nullptr;
            pBlock->dwFirst = pBlock->dwEnd = 0;
            if (m_pTail != nullptr)
                m_pTail->pNext = pBlock;
            else
                m_pHead = pBlock;
            m_pTail = pBlock;
        }
        m_pTail->Items()[m_pTail->dwEnd++] = value;
        return TRUE;
    }

    BOOL Pop(T* pValue) {
        if (IsEmpty()) return FALSE;
        *pValue = m_pHead->Items()[m_pHead->dwFirst++];
        if (m_pHead->dwFirst == m_pHead->dwEnd &&
            (m_pHead->pNext != nullptr || m_pHead->dwEnd == m_dwPerBlock)) {
            Block* pDone = m_pHead;
            m_pHead = pDone->pNext;
            if (m_pHead == nullptr) m_pTail = nullptr;
            if (m_pSpare == nullptr)
                m_pSpare = pDone;
            else
                std::free(pDone);
        }
        return TRUE;
    }

private:
    struct Block {
        Block* pNext;
        DWORD dwFirst;
        DWORD dwEnd;
        T* Items() { return reinterpret_cast<T*>(this + 1); }
    };

    DWORD m_dwPerBlock;
    Block* m_pHead = nullptr;
    Block* m_pTail = nullptr;
    Block* m_pSpare = nullptr;
};
