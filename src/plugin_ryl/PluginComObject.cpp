/*
 * Carries effect records between threads through reference-counted channels that are found by a
 * numeric handle. A publisher pushes a record into a channel's byte buffer and has the channel
 * notified; the listeners are then called and may pop records, so a record goes to whichever
 * caller pops it first. The registry keeps bare pointers without a reference, so a lookup has to
 * check the count before it hands a channel out. One mutex of a channel covers listeners, count
 * and deliveries, another the buffer. The notifier holds notifications back until its owner has
 * left its own lock.
 */
#include "plugin_ryl/PluginComObject.h"

#include <algorithm>
#include <new>
#include <random>
#include <unordered_map>

#include "plugin_ryl/EffectFormat.h"

namespace {

// The channels of the process by handle. Handles count up from a random start, skip 0 and those
// in use, and are not reused until the count wraps, so a stale handle finds nothing.
class ChannelRegistry {
 public:
  static ChannelRegistry& instance() {
    static ChannelRegistry registry;
    return registry;
  }

  std::uint32_t add(PluginComObject* channel) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Unsigned wrap-around is expected here: from a start of 0xFFFFFFFF the first channel gets
    // that value, and the next skips 0 and gets 1.
    std::uint32_t handle = m_next++;
    while (handle == 0 || m_channels.count(handle) != 0) handle = m_next++;
    m_channels.emplace(handle, channel);
    return handle;
  }

  void remove(std::uint32_t handle, const PluginComObject* channel) {
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = m_channels.find(handle);
    if (found != m_channels.end() && found->second == channel) m_channels.erase(found);
  }

  // Runs `take` on the channel of the handle under the registry's lock, so that the channel
  // cannot be removed in between; null when there is none or `take` refuses.
  template <typename Take>
  PluginComObject* find(std::uint32_t handle, Take take) {
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = m_channels.find(handle);
    // The channel's mutex is taken inside `take` while the registry's is held; Release leaves the
    // channel's mutex before it asks for the registry's, so the two cannot deadlock.
    if (found == m_channels.end() || !take(found->second)) return nullptr;
    return found->second;
  }

 private:
  ChannelRegistry() : m_next(std::random_device{}()) {}

  std::mutex m_mutex;
  std::uint32_t m_next;
  std::unordered_map<std::uint32_t, PluginComObject*> m_channels;
};

}  // namespace

// ---- PluginComObject ----

PluginComObject::PluginComObject() {
  m_deliveries.reserve(4);
}

void PluginComObject::addListener(SimpleCallback* listener) {
  std::lock_guard<std::mutex> guard(m_lock);
  // A listener added twice fills two slots and is called twice per notification; with all 16 slots
  // taken the table stays as it is.
  const auto freeSlot = std::find(m_listeners.begin(), m_listeners.end(), nullptr);
  if (freeSlot != m_listeners.end()) *freeSlot = listener;
}

void PluginComObject::removeListener(SimpleCallback* listener) {
  if (listener == nullptr) return;
  std::unique_lock<std::mutex> guard(m_lock);
  const auto slot = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (slot == m_listeners.end()) return;
  *slot = nullptr;
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
  m_deliveryDone.wait(guard, [&] { return !isBeingDeliveredTo(listener); });
}

bool PluginComObject::isBeingDeliveredTo(const SimpleCallback* listener) const {
  const std::thread::id self = std::this_thread::get_id();
  for (const Delivery& delivery : m_deliveries) {
    // A listener that removes itself from inside its notify would otherwise wait for its own
    // return.
    if (delivery.thread == self) continue;
    const ListenerTable& table = *delivery.listeners;
    if (std::find(table.begin(), table.end(), listener) != table.end()) return true;
  }
  return false;
}

void PluginComObject::Release() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (--m_refCount != 0) return;
  }
  // A lookup may still find the channel here, but tryAddRef refuses the count of 0, and remove
  // waits for that lookup to end before the delete.
  ChannelRegistry::instance().remove(m_handle, this);
  delete this;
}

PluginComObjectIfc* PluginComObject::AddRef() {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_refCount;
  return this;
}

bool PluginComObject::tryAddRef() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_refCount <= 0) return false;
  ++m_refCount;
  return true;
}

bool PluginComObject::tryLock() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_busy != 0) return false;
  m_busy = 1;
  return true;
}

void PluginComObject::unlock() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_busy = 0;
}

bool PluginComObject::pushEffect(const Effect* effect) {
  if (effect == nullptr) return false;
  std::lock_guard<std::mutex> guard(m_bufferLock);
  const std::uint32_t room = kPluginComBufferSize - m_writeOffset;
  // Room counts from the write offset, so with 2000 bytes written a 50-byte record is refused (48
  // left) even if earlier records were already read.
  if (kEffectRecordHeaderSize + effect->bodyLength() > room) return false;
  const std::uint32_t written = writeEffectRecord(*effect, m_buffer.data() + m_writeOffset, room);
  if (written == 0) return false;
  m_writeOffset += written;
  return true;
}

std::unique_ptr<Effect> PluginComObject::popEffect() {
  std::lock_guard<std::mutex> guard(m_bufferLock);
  if (m_readOffset == m_writeOffset) return nullptr;
  std::uint32_t consumed = m_writeOffset - m_readOffset;
  std::unique_ptr<Effect> effect = readEffectRecord(m_buffer.data() + m_readOffset, &consumed);
  // Records are pushed whole, so every read consumes something; should one not, the rest of
  // the buffer is given up rather than read again and again.
  m_readOffset = consumed == 0 ? m_writeOffset : m_readOffset + consumed;
  // Space is regained only here, once everything is read; unread records are not moved.
  if (m_readOffset == m_writeOffset) {
    m_readOffset = 0;
    m_writeOffset = 0;
  }
  return effect;
}

void PluginComObject::notifyListeners() {
  ListenerTable listeners;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    listeners = m_listeners;
    // The entry points at this call's local table, so it must be erased before the function
    // returns. Looping over the copy lets listeners add or remove themselves meanwhile.
    m_deliveries.push_back({std::this_thread::get_id(), &listeners});
  }
  for (SimpleCallback* listener : listeners) {
    if (listener != nullptr) listener->notify(static_cast<PluginComObjectIfc*>(this));
  }
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Found by table address and not by thread, since a listener may notify again on the same
    // thread.
    const auto mine = std::find_if(m_deliveries.begin(), m_deliveries.end(),
                                   [&](const Delivery& d) { return d.listeners == &listeners; });
    if (mine != m_deliveries.end()) m_deliveries.erase(mine);
  }
  m_deliveryDone.notify_all();
}

std::int32_t PluginComObject::referenceCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_refCount;
}

std::uint32_t PluginComObject::readOffset() const {
  std::lock_guard<std::mutex> guard(m_bufferLock);
  return m_readOffset;
}

std::uint32_t PluginComObject::writeOffset() const {
  std::lock_guard<std::mutex> guard(m_bufferLock);
  return m_writeOffset;
}

PluginComObject* createPluginComObject() {
  auto* channel = new (std::nothrow) PluginComObject();
  if (channel != nullptr) channel->m_handle = ChannelRegistry::instance().add(channel);
  return channel;
}

PluginComObjectIfc* acquirePluginComObject(std::uint32_t handle) {
  if (handle == 0) return nullptr;
  return ChannelRegistry::instance().find(
      handle, [](PluginComObject* channel) { return channel->tryAddRef(); });
}

// ---- PluginComNotifier ----

PluginComNotifier::PluginComNotifier() {
  m_pending.reserve(4);
  m_spare.reserve(4);
}

PluginComNotifier::~PluginComNotifier() {
  for (PluginComObjectIfc* channel : m_pending) channel->Release();
}

void PluginComNotifier::request(PluginComObjectIfc* channel) {
  if (channel == nullptr) return;
  std::lock_guard<std::mutex> guard(m_mutex);
  // Returning before AddRef keeps one reference per pending entry, matching the single Release
  // after delivery.
  if (std::find(m_pending.begin(), m_pending.end(), channel) != m_pending.end()) return;
  m_pending.push_back(channel->AddRef());
  m_due.store(true, std::memory_order_release);
}

void PluginComNotifier::deliver() {
  if (!m_due.load(std::memory_order_acquire)) return;
  std::vector<PluginComObjectIfc*> batch;
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    batch.swap(m_pending);
    m_pending.swap(m_spare);  // an empty list with room, so that requests need no allocation
    // Cleared together with the swap: a request made during the delivery below lands in the new
    // list and raises the flag again for a later deliver.
    m_due.store(false, std::memory_order_release);
  }
  for (PluginComObjectIfc* channel : batch) {
    channel->notifyListeners();
    channel->Release();
  }
  batch.clear();
  std::lock_guard<std::mutex> guard(m_mutex);
  // The emptied batch goes back as the spare list; when two threads deliver at once, the larger
  // capacity is kept.
  if (m_spare.capacity() < batch.capacity()) m_spare.swap(batch);
}
