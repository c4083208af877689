/*
 * Reads a program's arguments into a CommandLine, or writes one complaint to the error stream and
 * fails. Parse walks the arguments once and hands each to Directory or Option, which may take
 * further arguments as values through the shared index next_. Rules about a single option are
 * checked as it is read; rules about combinations wait for Consistent, so the order of options
 * does not matter to them. The first complaint ends the parse, and the CommandLine may by then be
 * partly filled.
 */
#include "shell/command_line.h"

#include <string_view>

namespace shell {
namespace {

using Action = CommandLine::Action;

class Parser {
 public:
  Parser(const ProgramProfile& profile, int argc, const char* const* argv,
         CommandLine* line, FILE* err)
      : profile_(profile), argc_(argc), argv_(argv), line_(line), err_(err) {}

  bool Parse() {
    bool options_ended = false;
    // No increment here: next_ moves on below and in TakeValue, so an argument taken as a value is
    // not read again as an option.
    for (next_ = 1; next_ < argc_;) {
      const std::string_view arg = argv_[next_++];
      // No program takes plain arguments, so a lone "-", an empty argument and whatever follows
      // "--" are refused too.
      if (options_ended || arg.size() < 2 || arg[0] != '-') {
        return Complain("unexpected argument '" + std::string(arg) + "'");
      }
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      if (arg == "-h" || arg == "--help") {
        // Help and version return at once: later arguments are not read and Consistent is skipped,
        // so "--batch --backups DB --help" still shows the help. A bad option before them is
        // complained of first.
        line_->action = Action::kHelp;
        return true;
      }
      if (arg == "-V" || arg == "--version") {
        line_->action = Action::kVersion;
        return true;
      }
      if (arg.starts_with("-C") && !arg.starts_with("--")) {
        if (!Directory(arg)) return false;
        continue;
      }
      if (!Option(arg)) return false;
    }
    return Consistent();
  }

 private:
  bool Option(std::string_view arg) {
    // A profile without a backup code rewrites no indexes, so the options that concern backups or
    // dry runs are refused for it further down.
    const bool writes_databases = !profile_.backup_code.empty();
    std::string_view name = arg;
    std::string_view value;
    bool has_value = false;
    // Splits at the first "=" only: "--output=a=b" has the value "a=b". Short options are not
    // split.
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != arg.npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    if (name == "--batch" && !has_value) {
      line_->batch = true;
    } else if (name == "--dry-run" && !has_value && writes_databases) {
      line_->dry_run = true;
    } else if (name == "--keep-backups" && writes_databases) {
      if (!has_value && !TakeValue(name, &value)) return false;
      if (!KeptBackups(value)) return false;
    } else if (name == "--force" && !has_value && writes_databases) {
      line_->force = true;
    } else if (name == "--json" && !has_value) {
      line_->json = true;
    } else if (name == "--backups") {
      // The action is set before the value is taken, so a second command is reported ahead of a
      // missing argument.
      if (!SetAction(Action::kBackups, name)) return false;
      if (!has_value && !TakeValue(name, &value)) return false;
      line_->path = value;
    } else if (name == "--restore" && !has_value && writes_databases) {
      if (!SetAction(Action::kRestore, name)) return false;
      std::string_view backup;
      // Two arguments in this order, the path and then the backup's name; the "=" form has room
      // for one, so it is not accepted.
      if (!TakeValue(name, &value) || !TakeValue(name, &backup)) return false;
      line_->path = value;
      line_->backup_name = backup;
    } else if (name == "--databases" || name == "--output" ||
               name == "--directory") {
      if (!has_value && !TakeValue(name, &value)) return false;
      // Known options arrive here when given a value they do not take, as in "--json=x", or when
      // this program does not offer them. Testing Known first keeps them from being called
      // unrecognized.
      if (!RunPath(name, value)) return false;
    } else if (name.starts_with("--") && Known(name)) {
      return Complain(
          "option '" + std::string(name) +
          (has_value ? "' takes no value"
                     : "' is not for " + std::string(profile_.program_code)));
    } else if (name.starts_with("--")) {
      return Complain("unrecognized option '" + std::string(arg) + "'");
    } else {
      return Complain("invalid option -- '" + std::string(arg.substr(1)) + "'");
    }
    return true;
  }

  // -C DIR and -CDIR, as make, git and tar take it.
  bool Directory(std::string_view arg) {
    // "-Cdata" carries its value "data"; a bare "-C" takes the next argument.
    std::string_view value = arg.substr(2);
    if (value.empty() && !TakeValue("-C", &value)) return false;
    return RunPath("-C", value);
  }

  // The options that say where a run works and on what.
  bool RunPath(std::string_view name, std::string_view value) {
    // Catches the empty value of "--output="; TakeValue refuses an empty separate argument itself.
    if (value.empty()) {
      return Complain("option '" + std::string(name) +
                      "' requires an argument");
    }
    if (name == "--databases") {
      line_->databases_file = value;
    } else if (name == "--output") {
      line_->output_folder = value;
    } else {
      // Directories add up in the order given, while a repeated --databases or --output replaces
      // the one before.
      line_->directories.emplace_back(value);
    }
    return true;
  }

  static bool Known(std::string_view name) {
    return name == "--batch" || name == "--dry-run" || name == "--restore" ||
           name == "--keep-backups" || name == "--force" || name == "--help" ||
           name == "--version" || name == "--json";
  }

  // 1 to 10: one backup at the least (the one a run makes), ten at the
  // most (the slots there are).
  bool KeptBackups(std::string_view value) {
    // "10" gives 1, then 10, and passes; "07" passes as 7. "0" and "11" are out of range, and
    // "010" is too long.
    int n = 0;
    bool digits = !value.empty() && value.size() <= 2;
    for (char c : value) {
      digits = digits && c >= '0' && c <= '9';
      n = n * 10 + (c - '0');
    }
    if (!digits || n < 1 || n > 10) {
      return Complain(
          "option '--keep-backups' takes a number from 1 to 10, "
          "not '" +
          std::string(value) + "'");
    }
    line_->keep_backups = n;
    return true;
  }

  // Refuses any second command, even the same one again, since there is one action and one path to
  // hold it.
  bool SetAction(Action action, std::string_view name) {
    if (line_->action != Action::kRun) {
      return Complain("option '" + std::string(name) +
                      "' goes with no other command");
    }
    line_->action = action;
    return true;
  }

  // Takes the next argument as it stands, even one that begins with a dash: "--output --batch"
  // names a folder "--batch".
  bool TakeValue(std::string_view name, std::string_view* value) {
    if (next_ >= argc_ || std::string_view(argv_[next_]).empty()) {
      return Complain("option '" + std::string(name) +
                      "' requires an argument");
    }
    *value = argv_[next_++];
    return true;
  }

  // The commands on backups run on their own, not as a run of the program;
  // a restore makes a backup as a run does, so it keeps as many.
  bool Consistent() {
    if (line_->action != Action::kRun) {
      // Names the first of these that was given, in this order. -C and --directory are not among
      // them, so they may go with the backup commands.
      const char* run_option = line_->batch                     ? "--batch"
                               : line_->dry_run                 ? "--dry-run"
                               : !line_->databases_file.empty() ? "--databases"
                               : !line_->output_folder.empty()  ? "--output"
                                                                : nullptr;
      if (run_option != nullptr) {
        return Complain(
            std::string(run_option) + " goes with a run, not with " +
            (line_->action == Action::kBackups ? "--backups" : "--restore"));
      }
    }
    if (line_->action == Action::kBackups && line_->keep_backups > 0) {
      return Complain(
          "--keep-backups goes with a run or --restore, not with "
          "--backups");
    }
    // Checked here and not in Option, because --force may come before --restore.
    if (line_->force && line_->action != Action::kRestore) {
      return Complain("--force goes with --restore");
    }
    // On a terminal standard output is the screen.
    if (line_->json && !line_->batch) {
      return Complain("--json goes with --batch");
    }
    return true;
  }

  // Returns false in every case, so a caller can complain and fail in one statement.
  bool Complain(const std::string& what) {
    const std::string code(profile_.program_code);
    std::fprintf(err_, "%s: %s\nTry '%s --help'.\n", code.c_str(), what.c_str(),
                 code.c_str());
    return false;
  }

  const ProgramProfile& profile_;
  int argc_;
  const char* const* argv_;
  CommandLine* line_;
  FILE* err_;
  // The next argument to read; it starts at 1, past the program's own name.
  int next_ = 1;
};

}  // namespace

// On false, `line` may hold options read before the complaint and should not be acted on.
bool ParseCommandLine(const ProgramProfile& profile, int argc,
                      const char* const* argv, CommandLine* line, FILE* err) {
  return Parser(profile, argc, argv, line, err).Parse();
}

}  // namespace shell
