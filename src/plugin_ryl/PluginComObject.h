#pragma once
// The intercom: a reference-counted channel through which the plug-in objects of one process
// share their alarm and counter effects. It holds a small buffer of effect records (EffectFormat.h)
// and a table of up to 16 listeners; publishers push records and notify, listeners pop them into
// their own effect history.
//
// A channel is named between plug-in objects by its handle, an opaque 32-bit id under which it
// is registered in the process; acquirePluginComObject looks a handle up and refuses unknown or
// released ones. No address ever travels as text.
//
// Listeners are notified outside the channel's lock. A publisher that holds a lock of its own
// which listeners may need (the plug-in object's main lock) must not notify under it: it asks a
// PluginComNotifier instead, which notifies once the lock has been left (see CriticalSection).

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin_ryl/CriticalSection.h"
#include "plugin_ryl/Effect.h"
#include "common/graphics/SimpleCallback.h"

constexpr std::uint32_t kPluginComBufferSize = 2048;
constexpr std::uint32_t kPluginComListenerSlots = 16;

// The member table of a channel; created empty, never filled.
using PluginComMembers = std::map<std::string, std::string>;

class PluginComObjectIfc {
 public:
  virtual void addListener(SimpleCallback* listener) { (void)listener; }
  virtual void removeListener(SimpleCallback* listener) { (void)listener; }
  // Drops one reference; the last one destroys the channel.
  virtual void Release() {}
  // Adds one reference; returns the channel.
  virtual PluginComObjectIfc* AddRef() = 0;
  virtual bool tryLock() = 0;
  virtual void unlock() {}
  virtual PluginComMembers* getMembers() = 0;
  // Appends the effect's record; false for null or when it does not fit (nothing changes).
  virtual bool pushEffect(const Effect* effect) = 0;
  // The next record as a new effect, owned by the caller; null when the buffer is empty and
  // when the record is of another type or cannot be read (its bytes are skipped).
  virtual std::unique_ptr<Effect> popEffect() = 0;
  // Calls notify(channel) on every listener, in slot order, outside the channel's lock.
  virtual void notifyListeners() {}
  // The handle under which the channel is registered; 0 when it has none.
  virtual std::uint32_t getHandle() const { return 0; }

 protected:
  // Channels are destroyed by their last Release, never deleted by their holders.
  virtual ~PluginComObjectIfc() = default;
};

class PluginComObject final : public PluginComObjectIfc {
 public:
  void addListener(SimpleCallback* listener) override;
  // Clears the first slot that holds the listener. Unless it is still registered in another
  // slot, waits until notifications that other threads are delivering to it have returned, so
  // that the listener may be destroyed afterwards. Call it without holding a lock that the
  // listener's notify takes.
  void removeListener(SimpleCallback* listener) override;
  void Release() override;
  PluginComObjectIfc* AddRef() override;
  bool tryLock() override;
  void unlock() override;
  PluginComMembers* getMembers() override { return &m_members; }
  bool pushEffect(const Effect* effect) override;
  std::unique_ptr<Effect> popEffect() override;
  void notifyListeners() override;
  std::uint32_t getHandle() const override { return m_handle; }

  // For tests: the reference count and the buffer offsets.
  std::int32_t referenceCount() const;
  std::uint32_t readOffset() const;
  std::uint32_t writeOffset() const;

 private:
  friend PluginComObject* createPluginComObject();
  friend PluginComObjectIfc* acquirePluginComObject(std::uint32_t handle);

  using ListenerTable = std::array<SimpleCallback*, kPluginComListenerSlots>;
  // A notification on its way: the thread that delivers it and the listeners it calls.
  struct Delivery {
    std::thread::id thread;
    const ListenerTable* listeners;
  };

  PluginComObject();
  ~PluginComObject() override = default;
  // Adds a reference unless the last one is already gone.
  bool tryAddRef();
  bool isBeingDeliveredTo(const SimpleCallback* listener) const;

  // Guards the listener table, the reference count, the busy flag and the deliveries.
  mutable std::mutex m_lock;
  std::condition_variable m_deliveryDone;
  std::int32_t m_refCount = 1;
  ListenerTable m_listeners{};
  PluginComMembers m_members;
  // Guards the two offsets and the buffer, which publishers and listeners on other threads use
  // at the same time.
  mutable std::mutex m_bufferLock;
  std::uint32_t m_readOffset = 0;
  std::uint32_t m_writeOffset = 0;
  std::array<std::uint8_t, kPluginComBufferSize> m_buffer{};
  std::uint32_t m_busy = 0;
  std::uint32_t m_handle = 0;
  std::vector<Delivery> m_deliveries;
};

// A new registered channel with one reference; null when it cannot be allocated.
PluginComObject* createPluginComObject();
// The registered channel of that handle with one more reference (the caller releases it), or
// null for 0, for an unknown handle and for a channel whose last reference is gone.
PluginComObjectIfc* acquirePluginComObject(std::uint32_t handle);

// Notifications that a publisher asks for while it holds its lock and that are delivered after
// it left it: installed as the release hook of the publisher's CriticalSection, it notifies the
// listeners of every channel asked for once the section has been left for the last time.
class PluginComNotifier : public CriticalSection::ReleaseHook {
 public:
  PluginComNotifier();
  ~PluginComNotifier();
  PluginComNotifier(const PluginComNotifier&) = delete;
  PluginComNotifier& operator=(const PluginComNotifier&) = delete;

  // Notes that the channel's listeners are due a notification; holds a reference to the channel
  // until then. Asking twice for one channel before delivery notifies it once.
  void request(PluginComObjectIfc* channel);
  // Notifies every channel asked for and drops the references. Call it holding no lock that a
  // listener takes.
  void deliver();
  void afterLastLeave() override { deliver(); }

 private:
  std::mutex m_mutex;
  // Something is pending; set and cleared under m_mutex, read first without it.
  std::atomic<bool> m_due{false};
  std::vector<PluginComObjectIfc*> m_pending;
  std::vector<PluginComObjectIfc*> m_spare;
};
