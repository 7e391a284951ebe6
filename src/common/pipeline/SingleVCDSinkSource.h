// The source side of an operator with one connected sink; `Base` is the operator interface.
#pragma once

#include <utility>

#include "common/pipeline/VCDPacket.h"
#include "common/pipeline/VCDSink.h"
#include "common/util/VCDAlloc.h"

template <class Base>
class C_SingleVCDSinkSource : public Base {
 public:
  template <class... Args>
  explicit C_SingleVCDSinkSource(Args&&... args) : Base(std::forward<Args>(args)...) {}

  // Passes the packet (and its reference) to the sink; without a sink the packet is released.
  void sendPacket(C_VCDPacket* packet) override {
    if (packet == nullptr) return;
    if (m_sink != nullptr) {
      m_sink->processVCDPacket(packet);
    } else {
      packet->release();
    }
  }
  bool connectSink(C_VCDSink* sink) override {
    if (m_sink != nullptr) {
      if (traceEnabled(0)) tracePuts("previous sink not disconnected!\n");
      return false;
    }
    m_sink = sink;
    return true;
  }
  C_VCDSink* disconnectSink(C_VCDSink* sink) override {
    if (sink == nullptr || sink != m_sink) {
      if (traceEnabled(0)) tracePuts("sink was not connected!\n");
      return nullptr;
    }
    m_sink = nullptr;
    return sink;
  }
  C_VCDSink* getSink() const { return m_sink; }

 private:
  C_VCDSink* m_sink = nullptr;
};
