// A photometric file of any bytes loaded into a light-emitting object: the EULUMDAT check of
// LoadFile, then, for a file it takes, the .uld text that embeds it.
#include "FuzzSupport.h"

#include "platform/dialux/EulumdatCheck.h"
#include "platform/dialux/ULDCreator.h"
#include "platform/dialux/ULDError.h"

using namespace fendrel::platform::dialux;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const auto bytes = fendrel::fuzz::Bytes(data, size);
  std::string message;
  const bool valid = CheckEulumdat(bytes, message);

  const auto file = fendrel::fuzz::FuzzFolder() / "SOURCE_1.LDT";
  fendrel::fuzz::WriteFile(file, bytes);
  TULDCreatorSettings settings;
  settings.EmbedRoots = {fendrel::fuzz::FuzzFolder()};
  TULDCreator creator(settings);
  auto leo = creator.NewLightEmittingObj();
  try {
    leo->LoadFile(file.string());
  } catch (const EULDError &) {
    if (valid) std::abort(); // the check took the file, the load must too
    return 0;
  }
  if (!valid) std::abort();
  auto luminaire = creator.NewLuminaire();
  auto item = creator.NewDataItem();
  item->AddLightEmittingObj(leo);
  luminaire->AddDataItem(item);
  creator.AddLuminaire(luminaire);
  (void)creator.ULDText();
  return 0;
}
