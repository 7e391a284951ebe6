#pragma once
// MFC's pointer collections: CPtrArray, CPtrList (positions stay valid while other elements
// come and go), the typed wrappers CTypedPtrArray and CTypedPtrList, and CMapStringToPtr
// (iterated in insertion order). A bad index is refused (null, or nothing done); a position
// must come from the same collection and still be in it, as in MFC.

#include <vector>

#include "platform/mfc/afx_object.h"
#include "platform/mfc/afx_string.h"

struct __POSITION {};
using POSITION = __POSITION*;
// The position before the first element of an iteration.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(-1)))

class CPtrArray : public CObject {
 public:
  CPtrArray() = default;
  ~CPtrArray() override = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty() ? TRUE : FALSE; }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  void SetSize(INT_PTR size, INT_PTR growBy = -1);
  void RemoveAll() { m_data.clear(); }
  void FreeExtra() { m_data.shrink_to_fit(); }

  void* GetAt(INT_PTR index) const;
  void SetAt(INT_PTR index, void* element);
  void*& ElementAt(INT_PTR index);
  void* operator[](INT_PTR index) const { return GetAt(index); }
  void*& operator[](INT_PTR index) { return ElementAt(index); }
  void** GetData() { return m_data.data(); }
  const void* const* GetData() const { return m_data.data(); }

  // Sets the element, growing the array (with nulls) to hold it.
  void SetAtGrow(INT_PTR index, void* element);
  INT_PTR Add(void* element);
  INT_PTR Append(const CPtrArray& other);
  void Copy(const CPtrArray& other);
  void InsertAt(INT_PTR index, void* element, INT_PTR count = 1);
  void RemoveAt(INT_PTR index, INT_PTR count = 1);

 private:
  bool valid(INT_PTR index) const { return index >= 0 && index < GetSize(); }
  std::vector<void*> m_data;
  void* m_null = nullptr;  // what ElementAt hands out for a bad index
};

class CPtrList : public CObject {
 public:
  explicit CPtrList(INT_PTR blockSize = 10);
  ~CPtrList() override;

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0 ? TRUE : FALSE; }

  void*& GetHead();
  void* GetHead() const;
  void*& GetTail();
  void* GetTail() const;
  void* RemoveHead();
  void* RemoveTail();
  POSITION AddHead(void* element);
  POSITION AddTail(void* element);
  void AddHead(CPtrList* other);
  void AddTail(CPtrList* other);
  void RemoveAll();

  POSITION GetHeadPosition() const;
  POSITION GetTailPosition() const;
  // The element at the position; the position moves to the next (previous) one, null at the end.
  void*& GetNext(POSITION& position);
  void* GetNext(POSITION& position) const;
  void*& GetPrev(POSITION& position);
  void* GetPrev(POSITION& position) const;
  void*& GetAt(POSITION position);
  void* GetAt(POSITION position) const;
  void SetAt(POSITION position, void* element);
  void RemoveAt(POSITION position);
  POSITION InsertBefore(POSITION position, void* element);
  POSITION InsertAfter(POSITION position, void* element);
  POSITION Find(void* value, POSITION startAfter = nullptr) const;
  POSITION FindIndex(INT_PTR index) const;

 private:
  struct Node {
    Node* next = nullptr;
    Node* previous = nullptr;
    void* data = nullptr;
  };
  static Node* nodeOf(POSITION position) { return reinterpret_cast<Node*>(position); }
  static POSITION positionOf(Node* node) { return reinterpret_cast<POSITION>(node); }
  Node* newNode(Node* previous, Node* next, void* data);

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
  void* m_null = nullptr;
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  explicit CTypedPtrList(INT_PTR blockSize = 10) : BASE_CLASS(blockSize) {}
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  POSITION AddHead(TYPE element) { return BASE_CLASS::AddHead(element); }
  POSITION AddTail(TYPE element) { return BASE_CLASS::AddTail(element); }
  TYPE GetNext(POSITION& position) const { return static_cast<TYPE>(BASE_CLASS::GetNext(position)); }
  TYPE GetPrev(POSITION& position) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  void SetAt(POSITION position, TYPE element) { BASE_CLASS::SetAt(position, element); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
  TYPE operator[](INT_PTR index) const { return GetAt(index); }
  void SetAt(INT_PTR index, TYPE element) { BASE_CLASS::SetAt(index, element); }
  INT_PTR Add(TYPE element) { return BASE_CLASS::Add(element); }
};

class CMapStringToPtr : public CObject {
 public:
  explicit CMapStringToPtr(INT_PTR blockSize = 10);
  ~CMapStringToPtr() override = default;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_entries.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_entries.empty() ? TRUE : FALSE; }
  BOOL Lookup(LPCWSTR key, void*& value) const;
  void SetAt(LPCWSTR key, void* value);
  // The value slot of the key, made (null) when the key is new.
  void*& operator[](LPCWSTR key);
  BOOL RemoveKey(LPCWSTR key);
  void RemoveAll() { m_entries.clear(); }
  POSITION GetStartPosition() const;
  // The entry at the position; the position moves on, null after the last.
  void GetNextAssoc(POSITION& position, CString& key, void*& value) const;

 private:
  struct Entry {
    CString key;
    void* value;
  };
  std::vector<Entry>::const_iterator findKey(LPCWSTR key) const;
  std::vector<Entry> m_entries;
};
