/*
 * Produces the TaskBlock that configures the plug-in, either by encoding a task script or by
 * checking a finished configuration block. For a script, readScriptFile reads the text and
 * buildScriptBlock stores it in a record, writes an analysis block and a rule-script block and
 * joins them into a compound. readConfigurationFile keeps the file's bytes unchanged and parses
 * them just to validate them and find their version. On failure these functions give a reason in
 * error and leave the output block as it was.
 */
#include "TaskFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "common/vcd/config/ZAMCompoundConfig.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMContainer.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "common/vcd/config/ZAMStoredScript.h"

namespace {

constexpr std::uint8_t kRuleLanguage = 1;
constexpr std::uint16_t kScriptValue = 16;
constexpr std::uint32_t kRuleScriptVersion = zamversion::ruleScript1;

// The whole file, at most `limit` bytes; false with the reason otherwise.
bool readFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read '" + path + "'";
    return false;
  }
  // The limit is checked after the read; a file of exactly limit bytes still passes.
  if (bytes.size() > limit) {
    error = "'" + path + "' is longer than " + std::to_string(limit) + " bytes";
    return false;
  }
  return true;
}

// A block of one version holding the given entries (those not null), written by the
// configuration encoder.
bool writeBlock(C_ZAMContainer& container, std::uint32_t version, const ZamScriptRecord* script,
                const SettingsObjectBasedZAM* imageSize) {
  C_ZAMConfigEncoder encoder(container.getBlock(), static_cast<std::uint32_t>(kZamBlockSize));
  // The encoder calls must run in this order, between begin and end; the first that fails ends the
  // chain. A null pointer leaves its entry out and does not count as a failure.
  return encoder.beginConfiguration(version) &&
         (imageSize == nullptr || encoder.encodeSettingsObjectBasedZAM(*imageSize)) &&
         (script == nullptr || encoder.encodeScriptTag(*script)) && encoder.endConfiguration();
}

}  // namespace

bool buildScriptBlock(const std::string& script, std::uint32_t algorithm, TaskBlock& out, std::string& error,
                      const SettingsObjectBasedZAM& imageSize) {
  if (script.empty()) {
    error = "the task script is empty";
    return false;
  }
  // This bounds the plain text; storeScript can still fail below when the text does not fit the
  // record.
  if (script.size() > kMaxScriptLength) {
    error = "the task script is longer than " + std::to_string(kMaxScriptLength) + " bytes";
    return false;
  }
  auto record = std::make_unique<ZamScriptRecord>();
  record->language = kRuleLanguage;
  record->value = kScriptValue;
  if (!storeScript(*record, script.c_str(), script.size(), E_ZamScriptStorage::PlainIfItFits)) {
    error = "the task script does not fit into a script record, even compressed";
    return false;
  }
  auto analysis = std::make_unique<C_ZAMContainer>();
  auto rules = std::make_unique<C_ZAMContainer>();
  // Both dimensions are needed: 704 x 0 counts as unknown, and the analysis block is then written
  // without an image size.
  const bool sized = imageSize.imageWidth != 0 && imageSize.imageHeight != 0;
  if (!writeBlock(*analysis, algorithm, nullptr, sized ? &imageSize : nullptr) ||
      !writeBlock(*rules, kRuleScriptVersion, record.get(), nullptr)) {
    error = "the configuration block cannot be written";
    return false;
  }
  // The analysis block carries the algorithm as its version, while the rule block has its own
  // script version. The third part is left out.
  const C_ZAMCompoundConfig compound(analysis.get(), rules.get(), nullptr);
  if (compound.getLength() == 0) {
    error = "the compound block cannot be made";
    return false;
  }
  // The output is filled just here, after the last check.
  out.bytes.assign(compound.getData(), compound.getData() + compound.getLength());
  out.algorithm = algorithm;
  out.script = script;
  return true;
}

bool readScriptFile(const std::string& path, std::uint32_t algorithm, TaskBlock& out, std::string& error,
                    const SettingsObjectBasedZAM& imageSize) {
  std::vector<std::uint8_t> bytes;
  if (!readFile(path, kMaxScriptLength, bytes, error)) return false;
  // Text with zero bytes is turned away, which also catches a binary block passed as a script. The
  // empty check spares memchr a possibly null pointer; an empty file is refused by
  // buildScriptBlock instead.
  if (!bytes.empty() && std::memchr(bytes.data(), 0, bytes.size()) != nullptr) {
    error = "'" + path + "' is not a task script (it holds zero bytes)";
    return false;
  }
  if (!buildScriptBlock(std::string(bytes.begin(), bytes.end()), algorithm, out, error, imageSize)) {
    error = "'" + path + "': " + error;
    return false;
  }
  return true;
}

bool readConfigurationFile(const std::string& path, std::uint32_t algorithm, TaskBlock& out, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!readFile(path, kMaxConfigurationLength, bytes, error)) return false;
  auto split = std::make_unique<C_ZAMSplitConfig>();
  const std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
  // The size test comes first so that shorter input does not reach the parsers. Version 0 counts
  // as no block, which also keeps the algorithm chosen below from being 0.
  if (bytes.size() < 8 || C_ZAMContainer::findUsedLength(bytes.data(), length) == 0 ||
      !split->setFromBuffer(bytes.data(), length) || split->getVersion() == 0) {
    error = "'" + path + "' is not a configuration block";
    return false;
  }
  out.algorithm = algorithm != 0 ? algorithm : split->getVersion();
  // The bytes are moved last, after the parser has read them. out.script is not set here, and
  // compilerMessages relies on it being empty for a block file.
  out.bytes = std::move(bytes);
  return true;
}
