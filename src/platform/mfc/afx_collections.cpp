/*
 * Implements the untyped pointer array, the doubly linked pointer list and the string-keyed map.
 * The containers store pointers without owning what they point to, so removing an element never
 * deletes its target. A list position is the node's address, while a map position is a one-based
 * index into the entry vector; null means the end in both. Accessors that return a reference fall
 * back to the object's m_null slot when there is no element, clearing it first so that an earlier
 * stray write is not read back.
 */
#include "platform/mfc/afx_collections.h"

#include <algorithm>

namespace {

// Largest array size accepted (elements).
constexpr INT_PTR kMaxArraySize = INT_PTR{1} << 28;

}  // namespace

// ---- CPtrArray ----

void CPtrArray::SetSize(INT_PTR size, INT_PTR) {
  // A size out of range leaves the array unchanged. Growth fills with null, and the second
  // argument is ignored.
  if (size < 0 || size > kMaxArraySize) return;
  m_data.resize(static_cast<std::size_t>(size), nullptr);
}

void* CPtrArray::GetAt(INT_PTR index) const { return valid(index) ? m_data[static_cast<std::size_t>(index)] : nullptr; }

void CPtrArray::SetAt(INT_PTR index, void* element) {
  if (valid(index)) m_data[static_cast<std::size_t>(index)] = element;
}

// The reference points into the vector, so it must not be kept across a call that grows or shrinks
// the array.
void*& CPtrArray::ElementAt(INT_PTR index) {
  if (valid(index)) return m_data[static_cast<std::size_t>(index)];
  m_null = nullptr;
  return m_null;
}

void CPtrArray::SetAtGrow(INT_PTR index, void* element) {
  if (index < 0 || index >= kMaxArraySize) return;
  // With 2 elements, setting index 5 resizes to 6 and leaves 2 to 4 null.
  if (index >= GetSize()) m_data.resize(static_cast<std::size_t>(index) + 1, nullptr);
  m_data[static_cast<std::size_t>(index)] = element;
}

INT_PTR CPtrArray::Add(void* element) {
  m_data.push_back(element);
  return GetSize() - 1;
}

INT_PTR CPtrArray::Append(const CPtrArray& other) {
  const INT_PTR first = GetSize();
  m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
  return first;
}

void CPtrArray::Copy(const CPtrArray& other) {
  if (&other != this) m_data = other.m_data;
}

void CPtrArray::InsertAt(INT_PTR index, void* element, INT_PTR count) {
  if (index < 0 || count <= 0 || index > kMaxArraySize || count > kMaxArraySize) return;
  // An index past the end first pads with nulls: with 2 elements, inserting 2 at index 4 pads to 4
  // and ends with 6.
  if (index > GetSize()) m_data.resize(static_cast<std::size_t>(index), nullptr);
  m_data.insert(m_data.begin() + index, static_cast<std::size_t>(count), element);
}

void CPtrArray::RemoveAt(INT_PTR index, INT_PTR count) {
  if (!valid(index) || count <= 0) return;
  // The count is clamped to the end: with 5 elements, removing 10 from index 3 removes only 3 and
  // 4.
  const INT_PTR end = std::min(GetSize(), index + count);
  m_data.erase(m_data.begin() + index, m_data.begin() + end);
}

// ---- CPtrList ----

CPtrList::CPtrList(INT_PTR) {}

CPtrList::~CPtrList() { RemoveAll(); }

// Links a new node between two neighbours, which must be adjacent. A missing neighbour marks an
// end of the list, so m_head or m_tail is updated in place of its link; in an empty list both are.
CPtrList::Node* CPtrList::newNode(Node* previous, Node* next, void* data) {
  Node* node = new Node{next, previous, data};
  (previous != nullptr ? previous->next : m_head) = node;
  (next != nullptr ? next->previous : m_tail) = node;
  ++m_count;
  return node;
}

void*& CPtrList::GetHead() {
  if (m_head != nullptr) return m_head->data;
  m_null = nullptr;
  return m_null;
}
void* CPtrList::GetHead() const { return m_head != nullptr ? m_head->data : nullptr; }

void*& CPtrList::GetTail() {
  if (m_tail != nullptr) return m_tail->data;
  m_null = nullptr;
  return m_null;
}
void* CPtrList::GetTail() const { return m_tail != nullptr ? m_tail->data : nullptr; }

void* CPtrList::RemoveHead() {
  if (m_head == nullptr) return nullptr;
  // The data is read first because RemoveAt deletes the node.
  void* data = m_head->data;
  RemoveAt(positionOf(m_head));
  return data;
}

void* CPtrList::RemoveTail() {
  if (m_tail == nullptr) return nullptr;
  void* data = m_tail->data;
  RemoveAt(positionOf(m_tail));
  return data;
}

POSITION CPtrList::AddHead(void* element) { return positionOf(newNode(nullptr, m_head, element)); }

POSITION CPtrList::AddTail(void* element) { return positionOf(newNode(m_tail, nullptr, element)); }

void CPtrList::AddHead(CPtrList* other) {
  // Adding a list to itself is refused: the walk would keep meeting the nodes it adds and never
  // end.
  if (other == nullptr || other == this) return;
  // Walks backwards so the order is kept: A, B added before C gives A, B, C. The other list is
  // unchanged.
  for (Node* n = other->m_tail; n != nullptr; n = n->previous) AddHead(n->data);
}

void CPtrList::AddTail(CPtrList* other) {
  if (other == nullptr || other == this) return;
  for (Node* n = other->m_head; n != nullptr; n = n->next) AddTail(n->data);
}

void CPtrList::RemoveAll() {
  Node* n = m_head;
  while (n != nullptr) {
    // The link must be read before its node is deleted.
    Node* next = n->next;
    delete n;
    n = next;
  }
  m_head = m_tail = nullptr;
  m_count = 0;
}

POSITION CPtrList::GetHeadPosition() const { return positionOf(m_head); }

POSITION CPtrList::GetTailPosition() const { return positionOf(m_tail); }

// The position moves on before the element is returned, so a caller that saved the old position
// may remove that node and continue. A null position stays null.
void*& CPtrList::GetNext(POSITION& position) {
  Node* node = nodeOf(position);
  if (node == nullptr) {
    m_null = nullptr;
    return m_null;
  }
  position = positionOf(node->next);
  return node->data;
}

void* CPtrList::GetNext(POSITION& position) const {
  const Node* node = nodeOf(position);
  if (node == nullptr) return nullptr;
  position = positionOf(node->next);
  return node->data;
}

void*& CPtrList::GetPrev(POSITION& position) {
  Node* node = nodeOf(position);
  if (node == nullptr) {
    m_null = nullptr;
    return m_null;
  }
  position = positionOf(node->previous);
  return node->data;
}

void* CPtrList::GetPrev(POSITION& position) const {
  const Node* node = nodeOf(position);
  if (node == nullptr) return nullptr;
  position = positionOf(node->previous);
  return node->data;
}

void*& CPtrList::GetAt(POSITION position) {
  Node* node = nodeOf(position);
  if (node == nullptr) {
    m_null = nullptr;
    return m_null;
  }
  return node->data;
}

void* CPtrList::GetAt(POSITION position) const {
  const Node* node = nodeOf(position);
  return node != nullptr ? node->data : nullptr;
}

void CPtrList::SetAt(POSITION position, void* element) {
  if (Node* node = nodeOf(position)) node->data = element;
}

// Joins the two neighbours, or moves m_head or m_tail when the node is at an end. The position is
// dead afterwards.
void CPtrList::RemoveAt(POSITION position) {
  Node* node = nodeOf(position);
  if (node == nullptr) return;
  (node->previous != nullptr ? node->previous->next : m_head) = node->next;
  (node->next != nullptr ? node->next->previous : m_tail) = node->previous;
  delete node;
  --m_count;
}

POSITION CPtrList::InsertBefore(POSITION position, void* element) {
  Node* node = nodeOf(position);
  // A null position means the front here, and the back in InsertAfter.
  if (node == nullptr) return AddHead(element);
  return positionOf(newNode(node->previous, node, element));
}

POSITION CPtrList::InsertAfter(POSITION position, void* element) {
  Node* node = nodeOf(position);
  if (node == nullptr) return AddTail(element);
  return positionOf(newNode(node, node->next, element));
}

// The search starts after the given position, so passing each result back in visits every match in
// turn.
POSITION CPtrList::Find(void* value, POSITION startAfter) const {
  const Node* start = nodeOf(startAfter);
  for (Node* n = start != nullptr ? start->next : m_head; n != nullptr; n = n->next) {
    if (n->data == value) return positionOf(n);
  }
  return nullptr;
}

POSITION CPtrList::FindIndex(INT_PTR index) const {
  if (index < 0 || index >= m_count) return nullptr;
  Node* n = m_head;
  while (index-- > 0) n = n->next;
  return positionOf(n);
}

// ---- CMapStringToPtr ----

CMapStringToPtr::CMapStringToPtr(INT_PTR) {}

// Scans linearly, comparing whole CString values. Keys stay unique because operator[] appends only
// when this finds nothing.
std::vector<CMapStringToPtr::Entry>::const_iterator CMapStringToPtr::findKey(LPCWSTR key) const {
  const CString wanted(key);
  return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == wanted; });
}

// When the key is missing, value is left untouched.
BOOL CMapStringToPtr::Lookup(LPCWSTR key, void*& value) const {
  auto it = findKey(key);
  if (it == m_entries.end()) return FALSE;
  value = it->value;
  return TRUE;
}

void CMapStringToPtr::SetAt(LPCWSTR key, void* value) { (*this)[key] = value; }

// The returned slot lies inside the vector: adding a new key or removing one can invalidate it, so
// use it at once.
void*& CMapStringToPtr::operator[](LPCWSTR key) {
  auto it = findKey(key);
  if (it == m_entries.end()) {
    m_entries.push_back(Entry{CString(key), nullptr});
    return m_entries.back().value;
  }
  return m_entries[static_cast<std::size_t>(it - m_entries.begin())].value;
}

BOOL CMapStringToPtr::RemoveKey(LPCWSTR key) {
  auto it = findKey(key);
  if (it == m_entries.end()) return FALSE;
  // Later entries move down by one, so a map position saved before the removal may now name a
  // different entry.
  m_entries.erase(it);
  return TRUE;
}

POSITION CMapStringToPtr::GetStartPosition() const {
  // Positions are index plus one, which keeps null free to mean the end.
  return m_entries.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(1));
}

void CMapStringToPtr::GetNextAssoc(POSITION& position, CString& key, void*& value) const {
  const auto index = reinterpret_cast<ULONG_PTR>(position);
  // A null or outdated position ends the iteration with key and value untouched.
  if (index == 0 || index > m_entries.size()) {
    position = nullptr;
    return;
  }
  const Entry& e = m_entries[index - 1];
  key = e.key;
  value = e.value;
  // With two entries the position goes 1, 2, null.
  position = index < m_entries.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
}
