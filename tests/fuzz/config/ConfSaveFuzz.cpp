// The configuration file's reader: the bytes of a .zvu file decoded by their byte-order mark,
// the document's last conf_save read without a DTD, and the configuration string cut into
// its luminaire code, line value and attribute pairs, within the open command's limits.
#include "FuzzSupport.h"

#include "config/document/ConfSaveReader.h"
#include "platform/TextCodec.h"

using namespace fendrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  const std::string text = config::DecodeConfigurationFile(bytes);
  std::string confSave, error;
  const bool read = config::ReadConfSaveText(text, confSave, error);
  if (read != error.empty()) std::abort();
  if (!read && !confSave.empty()) std::abort();
  std::string lineValue;
  // The string as the file holds it, and the raw bytes as a string; what the open command
  // refuses is never split.
  for (const std::string &configuration : {confSave, std::string(bytes)}) {
    if (!config::ConfigurationStringRefusal(configuration).Empty()) continue;
    const auto pairs = config::SplitConfigurationString(configuration, lineValue);
    if (pairs.size() > config::kMaxConfigurationPairs + 1) std::abort();
    // The luminaire it names, compared with a loaded one as the open command does.
    const std::string code = config::ConfigurationStringAggregate(configuration);
    if (code.size() > configuration.size() || !config::SameAggregateCode(code, code)) std::abort();
    config::SameAggregateCode(code, "FEN24RB");
  }
  return 0;
}
