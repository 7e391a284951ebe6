// Keeps the attribute names of a compilation: each distinct text is stored once, in buffers of
// 1024 bytes (or of the text's own size when it is longer), and stays at its address until
// FreeAll or destruction.
#pragma once

#include <cstddef>

class C_ParserStringMgr {
 public:
  static constexpr int kMaxBuffers = 50;
  static constexpr std::size_t kBufferSize = 1024;

  // Starts with one buffer of 1024 bytes (none when that allocation fails).
  C_ParserStringMgr();
  ~C_ParserStringMgr();
  C_ParserStringMgr(const C_ParserStringMgr&) = delete;
  C_ParserStringMgr& operator=(const C_ParserStringMgr&) = delete;

  // The kept copy of `text`: an equal kept string, or a new copy. 0 for null text or when no
  // buffer can be added.
  const char* Intern(const char* text);
  // Adds a zeroed buffer of `size` bytes (plus a closing zero) as the newest one; false when
  // all places are taken or every allocation fails.
  bool AddBuffer(std::size_t size);
  // Gives every buffer back.
  void FreeAll();

  int BufferCount() const { return m_count; }

 private:
  const char* Find(const char* text) const;

  char* m_buffers[kMaxBuffers] = {};
  std::size_t m_capacity[kMaxBuffers] = {};
  int m_newest = -1;       // place of the newest buffer
  std::size_t m_used = 0;  // bytes used in the newest buffer
  int m_count = 0;
};
