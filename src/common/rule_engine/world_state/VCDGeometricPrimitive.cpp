/*
 * Builds an event from the given times, object, value and box on the stack and passes the sink its
 * address, so that pointer is valid only until ProcessEvent returns.
 */
#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"

#include "common/pipeline/Event.h"
#include "common/pipeline/EventSink.h"

void C_VCDGeometricPrimitive::raise(C_EventSink& sink, std::uint32_t eventId, std::uint32_t begin,
                                    std::uint32_t end, std::uint32_t objectId,
                                    std::uint32_t value, std::uint32_t left, std::uint32_t top,
                                    std::uint32_t right, std::uint32_t bottom) {
  C_EventZAM event(eventId, begin, end);
  event.setObjectId(objectId);
  event.setValue(value);
  event.setBox(left, top, right, bottom);
  sink.ProcessEvent(&event);
}
