/*
 * Starts ORDL by passing its profile and arguments to shell::ProgramMain.
 */
#include "shell/program_entry.h"
#include "sorter/ordl_profile.h"

int main(int argc, char** argv) {
  return shell::ProgramMain(sorter::OrdlProfile(), argc, argv);
}
