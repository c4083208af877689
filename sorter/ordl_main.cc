#include "sorter/ordl_profile.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
  return shell::ProgramMain(sorter::OrdlProfile(), argc, argv);
}
