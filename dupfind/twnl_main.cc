/*
 * Hands the command line and TWNL's profile to the shared shell.
 */
#include "dupfind/twnl_profile.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
  return shell::ProgramMain(dupfind::TwnlProfile(), argc, argv);
}
