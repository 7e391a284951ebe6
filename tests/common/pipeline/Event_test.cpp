// Events: class records, copy by size, and the event records of the pipeline.
#include <gtest/gtest.h>

#include <cstring>

#include "common/pipeline/Event.h"
#include "common/pipeline/EventConfig.h"
#include "common/pipeline/EventKinds.h"
#include "common/pipeline/EventState.h"

namespace {

// Each answer is checked in four directions: the own class and its base say yes, while a derived
// class, a sibling class and null say no.
TEST(Event, ClassRecordsAnswerForOwnClassAndBasesOnly) {
  C_Event plain;
  C_EventZAM zam;
  C_EventState state(7);
  C_EventConfig config(0x00010203, 352, 288);

  EXPECT_EQ(plain.className(), &C_Event::s_class);
  EXPECT_STREQ(zam.className()->name, "C_EventZAM");
  EXPECT_TRUE(plain.isKindOf(&C_Event::s_class));
  EXPECT_FALSE(plain.isKindOf(&C_EventZAM::s_class));
  EXPECT_TRUE(zam.isKindOf(&C_EventZAM::s_class));
  EXPECT_TRUE(zam.isKindOf(&C_Event::s_class));
  EXPECT_FALSE(zam.isKindOf(&C_EventState::s_class));
  EXPECT_TRUE(state.isKindOf(&C_Event::s_class));
  EXPECT_FALSE(state.isKindOf(&C_EventZAM::s_class));
  EXPECT_TRUE(config.isKindOf(&C_EventConfig::s_class));
  EXPECT_FALSE(config.isKindOf(&C_EventState::s_class));
  EXPECT_FALSE(zam.isKindOf(nullptr));
}

// Copies are made by size(), so a derived class that reported its base's size would lose its own
// fields in the copy. The last check makes sure that the two sizes differ for C_EventZAM, so such
// a mistake cannot pass unnoticed.
TEST(Event, SizeIsTheCopySizeOfTheOwnClass) {
  EXPECT_EQ(C_Event().size(), sizeof(C_Event));
  EXPECT_EQ(C_EventZAM().size(), sizeof(C_EventZAM));
  EXPECT_EQ(C_EventState().size(), sizeof(C_EventState));
  EXPECT_EQ(C_EventConfig().size(), sizeof(C_EventConfig));
  EXPECT_GT(sizeof(C_EventZAM), sizeof(C_Event));
}

TEST(Event, ConstructionClearsFlagsAndObjectFields) {
  C_EventZAM zam(makeEventId(kEventKindEnteredField, 3), 100, 200);
  EXPECT_EQ(zam.flags, 0u);
  // The kind sits above the number in the id, so number 3 shows up unchanged in the low digits.
  EXPECT_EQ(zam.id, 0x100003u);
  EXPECT_EQ(zam.beginTime, 100u);
  EXPECT_EQ(zam.endTime, 200u);
  EXPECT_EQ(zam.objectId, 0u);
  EXPECT_EQ(zam.value, 0u);
  EXPECT_EQ(zam.left | zam.top | zam.right | zam.bottom, 0u);
  // setTime moves begin and end together, while setEndTime below is for an end that differs.
  zam.setTime(5);
  EXPECT_EQ(zam.beginTime, 5u);
  EXPECT_EQ(zam.endTime, 5u);
  zam.setEndTime(9);
  EXPECT_EQ(zam.endTime, 9u);
  // The frame's alarm state and a configuration announcement carry no id, times or flags.
  const C_EventState state(0x8001);
  const C_EventConfig config(0x70001, 352, 288);
  for (const C_Event* e : {static_cast<const C_Event*>(&state), static_cast<const C_Event*>(&config)})
    EXPECT_EQ(e->flags | e->id | e->beginTime | e->endTime, 0u);
  EXPECT_EQ(state.alarmFlags, 0x8001u);
  EXPECT_EQ(config.configVersion, 0x70001u);
  EXPECT_EQ(config.imageWidth, 352);
  EXPECT_EQ(config.imageHeight, 288);
  EXPECT_EQ(makeEventId(kEventKindCrossedLine, 7), 0x80007u);
  // Splitting is the reverse of makeEventId: the low part of 0x810004 gives number 4 and the rest
  // gives the kind.
  EXPECT_EQ(eventKindOf(0x810004u), kEventKindSimpleState);
  EXPECT_EQ(eventNumberOf(0x810004u), 4u);
}

// No constructor runs for the copy, so its answer to isKindOf must come entirely from the copied
// bytes.
TEST(Event, AByteCopyOfSizeBytesKeepsClassAndFields) {
  C_EventZAM zam(0x90000, 11, 12);
  zam.setObjectId(42);
  zam.setValue(43);
  zam.setBox(1, 2, 3, 4);
  zam.flags = 3;

  // A plain byte array may be aligned to one byte only; without alignas the cast below could yield
  // a misaligned event.
  alignas(C_EventZAM) unsigned char copy[sizeof(C_EventZAM)];
  std::memcpy(copy, &zam, zam.size());
  const C_Event* event = reinterpret_cast<const C_Event*>(copy);
  // This has to be a fatal check, because the downcast that follows is valid only for a
  // C_EventZAM.
  ASSERT_TRUE(event->isKindOf(&C_EventZAM::s_class));
  const auto* back = static_cast<const C_EventZAM*>(event);
  EXPECT_EQ(back->objectId, 42u);
  EXPECT_EQ(back->value, 43u);
  EXPECT_EQ(back->left, 1u);
  EXPECT_EQ(back->bottom, 4u);
  EXPECT_EQ(back->flags, 3u);
  EXPECT_EQ(back->endTime, 12u);
}

}  // namespace
