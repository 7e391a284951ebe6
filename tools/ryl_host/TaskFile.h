// The tasks a host hands to the plug-in: a configuration block read from a file as it stands, or
// one built from a task-script file with the configuration codec (an analysis block of the
// algorithm, with the image size of the stream when it is known, and a rule-script block that
// stores the script, joined into one compound block).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/vcd/config/ZAMConfigRecords.h"

// The Ryl 6.1 algorithm (normalised coordinates), the default of a host that is given a script.
constexpr std::uint32_t kDefaultScriptAlgorithm = 0x000A0F04;
// The longest task script the editor takes.
constexpr std::size_t kMaxScriptLength = 16384;
// The largest compound block: three full containers and their framing.
constexpr std::size_t kMaxConfigurationLength = 8112;

struct TaskBlock {
  std::vector<std::uint8_t> bytes;
  std::uint32_t algorithm = 0;  // the algorithm to configure with
  std::string script;           // the task script, when the block was built of one
};

// The compound block of a script for `algorithm`; an image size of width and height above 0 goes
// into the analysis block as its image-size entry (tag 75), so that the plug-in lays its view and
// cell grid over the stream's image. False with the reason when the script is empty, too long or
// cannot be stored in a script record.
bool buildScriptBlock(const std::string& script, std::uint32_t algorithm, TaskBlock& out, std::string& error,
                      const SettingsObjectBasedZAM& imageSize = {});
// A task-script file as a block (see buildScriptBlock).
bool readScriptFile(const std::string& path, std::uint32_t algorithm, TaskBlock& out, std::string& error,
                    const SettingsObjectBasedZAM& imageSize = {});
// A configuration block file as it stands, configured with `algorithm` or, when 0, with the
// block's own version; false with the reason when the file cannot be read or holds no block.
bool readConfigurationFile(const std::string& path, std::uint32_t algorithm, TaskBlock& out, std::string& error);
