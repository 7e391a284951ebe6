/*
 * Stores distinct strings back to back, each with its zero byte, in a set of zeroed buffers.
 * Intern first searches the buffers for an equal text and otherwise appends to the newest one,
 * adding a buffer when the text does not fit. Buffers are not moved or resized, which keeps the
 * returned pointers valid until FreeAll.
 */
#include "common/evtmgr/ParserStringMgr.h"

#include <cstring>

#include "common/util/VCDAlloc.h"

namespace {
const char kSourceName[] = "evtmgr_parser_string_mgr";
const char kEmpty[] = "";
}  // namespace

C_ParserStringMgr::C_ParserStringMgr() { AddBuffer(kBufferSize); }

C_ParserStringMgr::~C_ParserStringMgr() { FreeAll(); }

bool C_ParserStringMgr::AddBuffer(std::size_t size) {
  // The allocator takes an unsigned int, so size + 1 must not exceed 32 bits.
  if (size >= 0xFFFFFFFFu) return false;
  for (int place = 0; place < kMaxBuffers; ++place) {
    if (m_buffers[place]) continue;
    void* memory = vcdMalloc(kSourceName, __LINE__, static_cast<unsigned int>(size + 1),
                             kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
    if (!memory) continue;  // try the next place
    // The zeros, including the extra byte at the end, are what stops the walk in Find behind the
    // last string.
    std::memset(memory, 0, size + 1);
    m_buffers[place] = static_cast<char*>(memory);
    m_capacity[place] = size;
    m_newest = place;
    // Appending restarts in the new buffer; space left in the older ones is no longer filled,
    // though Find still searches them.
    m_used = 0;
    ++m_count;
    return true;
  }
  if (traceEnabled(0)) tracePuts("Error C_ParserStringMgr: max number of buffer is reached\n");
  return false;
}

void C_ParserStringMgr::FreeAll() {
  for (int place = 0; place < kMaxBuffers; ++place) {
    if (m_buffers[place]) vcdFree(kSourceName, __LINE__, m_buffers[place]);
    m_buffers[place] = nullptr;
    m_capacity[place] = 0;
  }
  // With no newest buffer, the next Intern of a new text adds one, so the object stays usable.
  m_newest = -1;
  m_used = 0;
  m_count = 0;
}

const char* C_ParserStringMgr::Find(const char* text) const {
  for (int place = 0; place < kMaxBuffers; ++place) {
    const char* p = m_buffers[place];
    if (!p) continue;
    const char* end = p + m_capacity[place];
    // Strings follow each other; an empty one ends the buffer's list.
    while (p < end && *p) {
      if (std::strcmp(p, text) == 0) return p;
      p += std::strlen(p) + 1;
    }
  }
  return nullptr;
}

const char* C_ParserStringMgr::Intern(const char* text) {
  if (!text) return nullptr;
  if (!*text) return kEmpty;  // an empty string would end a buffer's list
  if (const char* kept = Find(text)) return kept;
  const std::size_t size = std::strlen(text) + 1;
  // The size counts the zero byte: with 1020 bytes used, a text of 5 letters needs 6, reaches 1026
  // and goes to a new buffer of 1024.
  const bool fits = m_newest >= 0 && m_used + size <= m_capacity[m_newest];
  if (!fits && !AddBuffer(size > kBufferSize ? size : kBufferSize)) return nullptr;
  // The place is computed only now because AddBuffer changes both m_newest and m_used.
  char* place = m_buffers[m_newest] + m_used;
  std::memcpy(place, text, size);
  m_used += size;
  return place;
}
