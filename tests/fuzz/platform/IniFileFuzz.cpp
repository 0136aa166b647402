// The Windows-ini reader: a file of any bytes read section by section and key by key, then
// one key written, a batch of layout keys written and one key deleted as the program does.
//
// The input is the ini the program finds at its start, one written long ago: its lines are
// parsed once and kept for every key. (A file written within the last two seconds is read
// again for every key, as another writer may change it within the same clock tick: the
// writes below reach that path.) Each input gets its own modification time, so the kept lines
// of one input never stand in for the next.
#include "FuzzSupport.h"

#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace fendrel::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static long long written = 0;
  const auto file = fendrel::fuzz::FuzzFolder() / "fuzz.ini";
  fendrel::fuzz::WriteFile(file, fendrel::fuzz::Bytes(data, size));
  const timespec when[2] = {{1000000000 + written, 0}, {1000000000 + written, 0}};
  ++written;
  if (::utimensat(AT_FDCWD, file.c_str(), when, 0) != 0) std::abort();
  TIniFile ini(file);
  for (const std::string &section : ini.ReadSections()) {
    (void)ini.SectionExists(section);
    for (const std::string &key : ini.ReadSection(section)) {
      (void)ini.ReadString(section, key, "");
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
      (void)ini.ValueExists(section, key);
    }
  }
  (void)ini.ReadString("Database", "DirDati", "");
  ini.WriteString("Database", "DirDati", "/tmp/x");
  // The window layout's keys, all in one write.
  ini.WriteIntegers("User", {{"SchedaCatalogo_SchedaCatalogo_W", 1018}, {"SchedaCatalogo_Lb1_State", 0}});
  ini.DeleteKey("Brivane", "Login");
  ini.EraseSection("Fuzz");
  (void)ParseInt(fendrel::fuzz::Bytes(data, size));
  return 0;
}
