/*
 * Checks a store that builds primitives in its own arena. A primitive is first built, which leaves
 * it pending, and then either added with the offset of its state or discarded. Added ones can be
 * walked in order, with separate walks for those that want objects or faces. Helper primitives
 * count live instances or carry a tag, so that the tests can see destruction, order and capacity.
 */
#include "common/rule_engine/world_state/VCDPrimitiveStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A primitive that counts its constructions and destructions.
class Counted : public C_VCDGeometricPrimitive {
 public:
  // The size the store charges for a primitive; it is independent of sizeof(Counted).
  static constexpr std::uint32_t kObjectSize = 1000;
  explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
  ~Counted() override { --m_alive; }
  bool configure(const std::uint8_t*, std::uint32_t) override { return true; }
  std::uint32_t objectSize() const override { return kObjectSize; }

 private:
  // A reference to the counter of the test. Each test declares that counter before the store, so
  // it outlives the primitives in it.
  int& m_alive;
  double m_payload[20] = {};
};

TEST(VCDPrimitiveStore, PrimitivesAreBuiltInPlaceAndDestroyedOnClear) {
  int alive = 0;
  C_VCDPrimitiveStore store(primitiveArenaBytes<Counted>());
  ASSERT_TRUE(store.isValid());
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(store.build<Counted>(alive), nullptr);
    // The add commits the pending primitive, and only then can the next one be built.
    ASSERT_TRUE(store.add(static_cast<std::uint32_t>(8 * i)));
  }
  EXPECT_EQ(alive, 3);
  EXPECT_EQ(store.count(), 3u);
  std::uint32_t expected = 0;
  for (auto c = store.begin(); c; c = store.next(c)) {
    EXPECT_EQ(store.stateOffset(c), expected);
    EXPECT_TRUE(store.primitive(c)->isKindOf(&C_VCDGeometricPrimitive::s_class));
    expected += 8;
  }
  store.clear();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(store.count(), 0u);
  // A cursor converts to false at the end of a walk, and so does the first cursor of an empty
  // store.
  EXPECT_FALSE(store.begin());
}

// A primitive with a tag, for objects, faces, both or neither.
class Tagged : public C_VCDGeometricPrimitive {
 public:
  static constexpr std::uint32_t kObjectSize = 1000;
  Tagged(int tag, bool objects, bool faces) : m_tag(tag), m_objects(objects), m_faces(faces) {}
  bool configure(const std::uint8_t*, std::uint32_t) override { return true; }
  std::uint32_t objectSize() const override { return kObjectSize; }
  bool wantsObjects() const override { return m_objects; }
  bool wantsFaces() const override { return m_faces; }
  int tag() const { return m_tag; }

 private:
  int m_tag;
  bool m_objects, m_faces;
  double m_payload[40] = {};
};

// The object and face walks visit exactly the primitives that want them, in configuration
// order, and are empty again after a clear.
TEST(VCDPrimitiveStore, ObjectAndFaceWalksVisitThePrimitivesThatWantThem) {
  C_VCDPrimitiveStore store(primitiveArenaBytes<Tagged>());
  // Read by column, primitives 1, 2 and 4 want objects, 0, 2 and 4 want faces, and 3 and 5 want
  // neither.
  const bool objects[] = {false, true, true, false, true, false};
  const bool faces[] = {true, false, true, false, true, false};
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(store.build<Tagged>(i, objects[i], faces[i]), nullptr);
    ASSERT_TRUE(store.add(static_cast<std::uint32_t>(4 * i)));
  }
  ASSERT_NE(store.build<Tagged>(9, true, true), nullptr);
  store.discard();  // a discarded primitive joins no walk
  const auto walk = [&](bool wantFaces) {
    std::vector<int> tags;
    auto c = wantFaces ? store.beginFaces() : store.beginObjects();
    for (; c; c = wantFaces ? store.nextFaces(c) : store.nextObjects(c)) {
      // The downcast relies on this store holding nothing but Tagged.
      tags.push_back(static_cast<Tagged*>(store.primitive(c))->tag());
      // Offsets were given as 4 * tag, so this shows that each walk pairs a primitive with its own
      // state.
      EXPECT_EQ(store.stateOffset(c), static_cast<std::uint32_t>(4 * tags.back()));
    }
    return tags;
  };
  EXPECT_EQ(walk(false), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(walk(true), (std::vector<int>{0, 2, 4}));
  store.clear();
  EXPECT_FALSE(store.beginObjects());
  EXPECT_FALSE(store.beginFaces());
  ASSERT_NE(store.build<Tagged>(7, true, false), nullptr);
  ASSERT_TRUE(store.add(28));
  // After the clear the walk starts from the new primitive alone, with nothing left of the earlier
  // chain.
  EXPECT_EQ(walk(false), (std::vector<int>{7}));
  EXPECT_TRUE(walk(true).empty());
}

TEST(VCDPrimitiveStore, DiscardedAndRefusedPrimitivesAreDestroyed) {
  int alive = 0;
  C_VCDPrimitiveStore store(primitiveArenaBytes<Counted>());
  ASSERT_NE(store.build<Counted>(alive), nullptr);
  EXPECT_EQ(store.build<Counted>(alive), nullptr);  // one pending at a time
  store.discard();
  // The refused second build changed no count, and the discard destroyed the pending primitive.
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(store.count(), 0u);
}

TEST(VCDPrimitiveStore, CapacityIsCountedInNominalItems) {
  // 324608 / (1000 + 12) = 320 items of this kind fit, whatever their real size.
  int alive = 0;
  C_VCDPrimitiveStore store(primitiveArenaBytes<Counted>());
  int added = 0;
  while (added < 1000 && store.build<Counted>(alive) != nullptr && store.add(0)) ++added;
  // 320 items take 320 * 1012 = 323840 bytes. The 768 left over are too few for another 1012, so
  // the build is refused before an instance exists and alive stays at 320.
  EXPECT_EQ(added, 320);
  EXPECT_FALSE(store.hasRoomFor(Counted::kObjectSize));
  EXPECT_EQ(alive, 320);
  EXPECT_EQ(store.nominalBytes(), 320u * 1012u);
}

}  // namespace
