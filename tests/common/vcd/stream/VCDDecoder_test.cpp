// The creation functions of the decoders, through the core's tracked allocation.
#include "common/vcd/stream/VCDDecoder.h"

#include <gtest/gtest.h>

#include "common/vcd/stream/VCDObjectDecoder.h"
#include "common/vcd/stream/VCDObjectExtensionDecoder.h"
#include "support/VCDAllocSpy.h"

namespace {

TEST(VCDDecoder, ObjectDecodersComeFromTrackedAllocator) {
  {
    // The inner block ends this spy's lifetime before the failing one is created, so the two do
    // not overlap.
    C_VCDAllocSpy spy;
    C_VCDObjectDecoder* object = createVCDObjectDecoder();
    C_VCDObjectExtensionDecoder* extension = createVCDObjectExtensionDecoder();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(extension, nullptr);
    ASSERT_EQ(spy.calls().size(), 2u);
    EXPECT_EQ(spy.calls()[0].file, "VCDDecoder");
    // The file tag and line are compared as fixed values, so whoever changes what the creation
    // functions pass to the allocator must change them here too.
    EXPECT_EQ(spy.calls()[0].line, 357);
    EXPECT_EQ(spy.calls()[1].line, 511);
    delete object;
    delete extension;
    EXPECT_EQ(spy.live(), 0u);
  }
  C_VCDAllocSpy failing;
  // With allocation failing, both functions must hand back null.
  failing.failAll();
  EXPECT_EQ(createVCDObjectDecoder(), nullptr);
  EXPECT_EQ(createVCDObjectExtensionDecoder(), nullptr);
}

}  // namespace
