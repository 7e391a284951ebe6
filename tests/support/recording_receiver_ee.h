// A subscriber of the event engine that writes down what it receives (kind and a copy of the
// record) and keeps queued events until the test releases them, or refuses them.
#pragma once

#include <string>
#include <vector>

#include "common/event_engine/EE_EventEngine.h"

class C_RecordingReceiver_EE : public I_Receiver_EE, public I_EventVisitor_EE {
 public:
  // keep: what receive answers.
  explicit C_RecordingReceiver_EE(bool keep = true) : m_keep(keep) {}

  bool receive(I_Event_EE* event) override {
    event->accept(*this);
    if (m_keep) kept.push_back(event);
    return m_keep;
  }
  // Releases every kept event.
  void releaseAll() {
    for (I_Event_EE* e : kept) e->release();
    kept.clear();
  }

  void visitZamEvent(E_zamEvent_EE* e) override {
    kinds += 'Z';
    zam.push_back(e->record());
  }
  void visitSystemEvent(E_systemEvent_EE* e) override {
    kinds += 'S';
    system.push_back(e->record());
  }
  void visitAlarmState(E_alarmState_EE* e) override {
    kinds += 'A';
    alarm.push_back(e->record());
  }
  void visitEventState(E_eventState_EE* e) override {
    kinds += 'E';
    state.push_back(e->record());
  }
  void visitUtcTimeStamp(E_utcTimeStamp_EE* e) override {
    kinds += 'U';
    utc.push_back(e->record());
  }
  void visitProcessedAll(E_processedAllEvents_EE*) override { kinds += 'P'; }
  void visitObjectPresent(E_objectPresent_EE* e) override {
    kinds += 'O';
    present.push_back(e->record());
  }
  void visitCounterValues(E_counterValues_EE*) override { kinds += 'V'; }
  void visitConfigEvent(E_configEvent_EE* e) override {
    kinds += 'C';
    config.push_back(e->record());
  }

  std::string kinds;
  std::vector<S_ZamEventRecord> zam;
  std::vector<S_SystemEventRecord> system;
  std::vector<S_AlarmStateRecord> alarm;
  std::vector<S_EventStateRecord> state;
  std::vector<S_UtcTimeStampRecord> utc;
  std::vector<S_ObjectPresentRecord> present;
  std::vector<S_ConfigEventRecord> config;
  std::vector<I_Event_EE*> kept;

 private:
  bool m_keep;
};
