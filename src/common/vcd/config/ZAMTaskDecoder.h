// Iteration over the tasks of a rule-script text (C_ZAMTaskDecoder) and the geometry decoder
// interface beside it. Both are created through the tracked allocator and deleted with delete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "common/vcd/config/TaskRecord.h"

class C_ZAMTaskDecoderIfc {
 public:
  virtual ~C_ZAMTaskDecoderIfc();
  // Moves to the next task header and parses it; false when none is left or parsing fails.
  virtual bool next() = 0;
  // The record of the current task.
  virtual const ZamTaskRecord& getRecord() const = 0;
};

class C_ZAMGeoDecoderIfc {
 public:
  virtual ~C_ZAMGeoDecoderIfc();
  virtual bool decode() = 0;
};

class C_ZAMTaskDecoder : public C_ZAMTaskDecoderIfc {
 public:
  // Over a zero-terminated script text (not owned); `value` is kept and not used.
  C_ZAMTaskDecoder(const char* text, std::uint32_t value);
  // Over length bytes of text.
  C_ZAMTaskDecoder(const char* text, std::size_t length, std::uint32_t value);

  bool next() override;
  const ZamTaskRecord& getRecord() const override { return m_record; }

  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer) noexcept;

 private:
  ZamTaskRecord m_record;
  const char* m_text;
  const char* m_end;
  const char* m_position;  // the current header, or null before the first
  std::uint32_t m_value;
};

class C_ZAMGeoDecoder : public C_ZAMGeoDecoderIfc {
 public:
  // Always true.
  bool decode() override { return true; }

  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer) noexcept;
};

// Null when the allocation fails.
C_ZAMTaskDecoderIfc* make_ZAMTaskDecoder(const char* text, std::uint32_t value);
C_ZAMGeoDecoderIfc* make_ZAMGeoDecoder(const void* first, std::uint32_t second);
