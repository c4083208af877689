// The parameter file keeps a program's options, its OutputPath and the 90
// PathGrid entries between runs, one value a line.
#ifndef SHELL_PARAMETER_FILE_H_
#define SHELL_PARAMETER_FILE_H_

namespace shell {

void LoadParameters();
void WriteDefaultParameterFile();
void SaveParameters();
// Deletes the broken file, tells the user and restarts the program.
[[noreturn]] void RecoverParameterFile();

}  // namespace shell

#endif  // SHELL_PARAMETER_FILE_H_
