// A stand-in for a plug-in object on the intercom: a main lock whose last leave delivers the
// notifications it asked for, an effect history, and the listener that drains the channel it
// holds into that history (a reset record clears the history and ends the draining, a counter
// record marks the counters as coming from the channel).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "plugin_ryl/CriticalSection.h"
#include "plugin_ryl/EffectFormat.h"
#include "plugin_ryl/EffectHistory.h"
#include "plugin_ryl/PluginComObject.h"

namespace intercom_test {

class Peer : public SimpleCallback {
 public:
  Peer() { m_mainLock.setReleaseHook(&m_notifier); }
  ~Peer() { leave(); }

  // Creates a channel and listens to it (the option "intercom" read).
  std::uint32_t create() {
    PluginComObject* channel = createPluginComObject();
    m_channel = channel;
    channel->addListener(this);
    m_listening = true;
    return channel->getHandle();
  }
  // Holds the channel of a handle (the option "intercom" written); optionally listens too.
  bool attach(std::uint32_t handle, bool listen = false) {
    m_channel = acquirePluginComObject(handle);
    if (m_channel == nullptr) return false;
    if (listen) {
      m_channel->addListener(this);
      m_listening = true;
    }
    return true;
  }
  // Stops listening (outside the main lock, as removeListener requires) and lets go.
  void leave() {
    if (m_channel == nullptr) return;
    if (m_listening) m_channel->removeListener(this);
    m_listening = false;
    CriticalSectionLock lock(m_mainLock);
    m_channel->Release();
    m_channel = nullptr;
  }

  // Publishes under the main lock, as the metadata sink does; the listeners hear of it when the
  // lock is left.
  void publish(const Effect& effect) {
    CriticalSectionLock lock(m_mainLock);
    if (m_channel == nullptr) return;
    m_channel->pushEffect(&effect);
    m_notifier.request(m_channel);
  }

  void notify(void* source) override {
    CriticalSectionLock lock(m_mainLock);
    lastSource = source;
    ++notifications;
    if (m_channel == nullptr) return;
    while (std::unique_ptr<Effect> effect = m_channel->popEffect()) {
      if (effect->type() == kEffectTypePlain) {
        history.clear();
        countersFromIntercom = false;
        ++resets;
        break;
      }
      if (effect->asCounter() != nullptr) countersFromIntercom = true;
      history.add(std::move(effect));
    }
  }

  PluginComObjectIfc* channel() const { return m_channel; }
  CriticalSection& mainLock() { return m_mainLock; }

  EffectHistory history;
  bool countersFromIntercom = false;
  int resets = 0;
  std::atomic<int> notifications{0};
  void* lastSource = nullptr;

 private:
  PluginComNotifier m_notifier;
  CriticalSection m_mainLock;
  PluginComObjectIfc* m_channel = nullptr;
  bool m_listening = false;
};

}  // namespace intercom_test
