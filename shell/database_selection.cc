#include "shell/database_selection.h"

namespace shell {

bool SelectDatabase(std::string& entry) {
  if (entry == ".\\INDEX.MME") entry = ".\\";
  return !(entry < std::string("A")) || entry.compare(0, 2, ".\\") == 0;
}

bool SecondEntryBeforeA() { return State().path_grid[1][2] < std::string("A"); }

std::string ReportFileName(std::string_view file_name) {
  const std::string& out = State().output_path;
  if (out.compare(0, 2, ".\\") == 0) return std::string(file_name);
  return UpperCase(out) + std::string(file_name);
}

}  // namespace shell
