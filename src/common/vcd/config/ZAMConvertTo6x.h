// Conversion of configurations into the 6.x generation. From the 5.x generation (R1) the
// analysis block moves from pixel coordinates of the old image format to the normalised
// 32768 x 32768 space, several records change tags and layouts, a motion configuration becomes
// a motion task script and every rule script receives a resolution statement for the frame it
// was written in. Within the 6.x generation (R2) tags 68 and 73 are replaced by their combined
// forms 77 and 78.
//
// The two conversion functions work on a copy and commit it to the configuration only when
// every step succeeded: a failure leaves the configuration as it was.
#pragma once

#include <cstddef>
#include <cstdint>

class C_ZAMConfiguration;
class C_ZAMSplitConfig;

// Room for the text of one rule script while it is rewritten (a script holds at most 16384
// bytes) and for the motion task made from an old tag 8.
constexpr std::size_t kZamScriptTextCapacity = 16384;
constexpr std::size_t kZamMotionScriptCapacity = 512;
// Version of the rule-script block that a motion configuration's task script gets.
constexpr std::uint32_t kZamMotionScriptVersion = 0x08000104;

// R1: false when there is no split configuration behind `configuration`, width or height is 0,
// the script or the analysis block cannot be converted.
bool convertTo6x(C_ZAMConfiguration* configuration, std::uint32_t toVersion, std::uint32_t width,
                 std::uint32_t height);
// R2: false when there is no split configuration or a record of the analysis block is refused.
bool convertWithin6x(C_ZAMConfiguration* configuration, std::uint32_t toVersion);

// Steps of convertTo6x, each in place on the given split configuration.
// Prefixes every script of the rule-script block with "Resolution := {Min(0,0) Max(w,h)};"
// unless it states a resolution already; such scripts are stored compressed. True for an empty
// rule-script block. False for a script that cannot be read, expanded, or stored again.
bool addScriptResolution(C_ZAMSplitConfig& split, std::uint32_t width, std::uint32_t height);
// Rewrites the analysis block for `toVersion` (tags 8, 9, 18, 26, 32, 34 and 36 to their 6.x
// forms; 14, 15, 23, 24, 28, 31, 37 and 39 copied; others dropped). False when a record is
// refused or the result does not fit; an old tag 8 also rewrites the rule-script block.
bool convertAnalysisBlockTo6x(C_ZAMSplitConfig& split, std::uint32_t toVersion, std::uint32_t width,
                              std::uint32_t height);
// Tags 68 and 73 of the analysis block become 77 and 78; false when a record is refused.
bool convertAnalysisBlockWithin6x(C_ZAMSplitConfig& split, std::uint32_t toVersion);

// Pixels of a width x height image to the normalised space (unsigned arithmetic, kept as
// u16); false, with both unchanged, for a point so far outside the image that its normalised
// value does not fit 16 bits. Width and height must not be 0.
bool scaleToNormalised(std::uint16_t& x, std::uint16_t& y, std::uint32_t width, std::uint32_t height);
// The slider step n of a motion sensitivity s (s = 0.4945 n^2 + 0.5 n + 4; s read as a signed
// 16-bit value). Values below the curve's start give step 0.
int motionSensitivityStep(std::uint16_t s);
