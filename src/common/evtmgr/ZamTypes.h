// The analysis kinds that a script (or a configuration) needs: eleven byte flags that the
// rule-language actions set and that the world state and forensic search read.
#pragma once

#include <cstdint>

// Flag numbers of C_ZamTypes.
enum E_ZamType : std::uint8_t {
  kZamObjects = 0,  // object tracking
  kZamFlow = 1,
  kZamMotion = 2,
  kZamColour = 3,  // colour histograms
  kZamCrowdDensity = 4,
  kZamFaces = 5,
  kZamFlag6 = 6,  // set by nothing in the rule language
  kZamObjectClasses = 7,
  kZamObjectSize = 8,
  kZamVelocity = 9,
  kZamLoitering = 10,
};
constexpr int kZamTypeCount = 11;

// Read interface of the flags; each getter returns 0 or 1.
class I_ZamTypes {
 public:
  virtual ~I_ZamTypes() = default;
  // Clears all flags.
  virtual void reset() = 0;
  virtual std::uint8_t colour() const = 0;
  virtual std::uint8_t flow() const = 0;
  virtual std::uint8_t objects() const = 0;
  virtual std::uint8_t motion() const = 0;
  virtual std::uint8_t crowdDensity() const = 0;
  virtual std::uint8_t flag6() const = 0;
  virtual std::uint8_t faces() const = 0;
  virtual std::uint8_t objectClasses() const = 0;
  virtual std::uint8_t objectSize() const = 0;
  virtual std::uint8_t velocity() const = 0;
  virtual std::uint8_t loitering() const = 0;
};

// The flags themselves, all cleared at construction.
class C_ZamTypes : public I_ZamTypes {
 public:
  C_ZamTypes() { clearFlags(); }
  C_ZamTypes(const C_ZamTypes& other) = default;
  C_ZamTypes& operator=(const C_ZamTypes& other) = default;

  void reset() override { clearFlags(); }
  std::uint8_t colour() const override { return m_flags[kZamColour]; }
  std::uint8_t flow() const override { return m_flags[kZamFlow]; }
  std::uint8_t objects() const override { return m_flags[kZamObjects]; }
  std::uint8_t motion() const override { return m_flags[kZamMotion]; }
  std::uint8_t crowdDensity() const override { return m_flags[kZamCrowdDensity]; }
  std::uint8_t flag6() const override { return m_flags[kZamFlag6]; }
  std::uint8_t faces() const override { return m_flags[kZamFaces]; }
  std::uint8_t objectClasses() const override { return m_flags[kZamObjectClasses]; }
  std::uint8_t objectSize() const override { return m_flags[kZamObjectSize]; }
  std::uint8_t velocity() const override { return m_flags[kZamVelocity]; }
  std::uint8_t loitering() const override { return m_flags[kZamLoitering]; }

  // One flag by number; numbers outside 0..10 read 0 and are not written.
  std::uint8_t flag(E_ZamType type) const { return type < kZamTypeCount ? m_flags[type] : 0; }
  void setFlag(E_ZamType type, bool on = true) {
    if (type < kZamTypeCount) m_flags[type] = on ? 1 : 0;
  }
  // Takes all eleven flags of another record through its getters.
  void copyFrom(const I_ZamTypes& other) {
    m_flags[kZamColour] = other.colour();
    m_flags[kZamFlow] = other.flow();
    m_flags[kZamObjects] = other.objects();
    m_flags[kZamMotion] = other.motion();
    m_flags[kZamCrowdDensity] = other.crowdDensity();
    m_flags[kZamFlag6] = other.flag6();
    m_flags[kZamFaces] = other.faces();
    m_flags[kZamObjectClasses] = other.objectClasses();
    m_flags[kZamObjectSize] = other.objectSize();
    m_flags[kZamVelocity] = other.velocity();
    m_flags[kZamLoitering] = other.loitering();
  }

 protected:
  void clearFlags() {
    for (std::uint8_t& f : m_flags) f = 0;
  }

 private:
  std::uint8_t m_flags[kZamTypeCount];
};
