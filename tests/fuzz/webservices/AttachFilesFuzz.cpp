// The AttachFiles document reader: a text of any bytes read as the list of instruction sheets,
// and each entry's name checked as the download checks it.
#include "platform/WinPath.h"
#include "webservices/AttachFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace fendrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<webservices::TAttachedFile> files;
  std::string error;
  if (webservices::ReadAttachFiles(text, files, error) == webservices::TAttachFilesRead::Files)
    for (const webservices::TAttachedFile &f : files)
      (void)platform::IsPlainFileName(f.name + ".pdf");
  return 0;
}
