/*
 * Hands RBRX's profile and the arguments to the shell's entry point.
 */
#include "catclean/rbrx_profile.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
  return shell::ProgramMain(catclean::RbrxProfile(), argc, argv);
}
