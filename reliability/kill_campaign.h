// The kill campaign: a real RBRX or ORDL on a pseudo-terminal, on two
// generated databases, killed with SIGKILL just before a random one of the
// file steps of its run (counted by the program, so that a seed gives the
// same kills on any machine and under any load); after each kill the
// databases are checked, then a normal run must finish the job from what
// the kill left.
#ifndef RELIABILITY_KILL_CAMPAIGN_H_
#define RELIABILITY_KILL_CAMPAIGN_H_

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace reliability {

struct KillProgram {
  std::string name;            // "RBRX"
  std::string backup_code;     // "RX"
  std::string parameter_file;  // "RBRX.PRM"
  std::vector<std::string> option_lines;
  std::string closing_text;  // shown by a run that did its work
  // Empty when `after` is a complete rewrite of `before`.
  std::function<std::string(std::string_view before, std::string_view after)>
      check_rewrite;
};

struct KillFigures {
  int trials = 0;
  int kills = 0;
  int ran_to_end = 0;      // the kill came after the run had ended
  int losses = 0;          // trials after which a recipe or backup was missing
  int broken_indexes = 0;  // trials that left an incomplete INDEX.MME
  int failed_follow_ups = 0;
  int parameter_files_damaged = 0;
  double run_seconds = 0;  // a whole run, measured once
  // A whole run's file steps: the first of its run frame, and all of them.
  int64_t run_frame_step = 0;
  int64_t run_steps = 0;
  // "DB1 state / DB2 state" after a kill, and how often it was seen.
  std::map<std::string, int> states;
  std::vector<std::string> problems;  // the first few, described
  std::string Summary() const;
};

class KillCampaign {
 public:
  // `work` is an empty folder the campaign may fill.
  KillCampaign(KillProgram program, std::string work, uint64_t seed);

  // Generates the databases, with earlier backups in the first one, and
  // makes three whole runs: their result is the processed index each kill
  // may leave, their steps (the same in each) the range of the kill
  // points. False when the program cannot do a normal run at all.
  bool Prepare(int recipes_per_database);

  // Trials until `kills` kills took place (or three times as many trials).
  void Run(int kills);

  const KillFigures& figures() const { return figures_; }

 private:
  struct Database {
    std::string name;  // folder name, also the PathGrid entry before "\"
    std::map<std::string, std::string> pristine;
    std::string processed;  // INDEX.MME after one whole run
  };

  std::string RunFolder() const;
  void ResetRunFolder();
  std::string ParameterFileText() const;
  // Starts the program, presses the keys into the run and, when
  // `kill_step` is positive, has it killed just before that file step.
  // The exit status (0 for a normal run that did its work), or -1 when a
  // screen did not come. A run that ends by itself leaves its step counts
  // in StepCountFile().
  int StartAndRun(int64_t kill_step, bool* killed, double* seconds);
  std::string StepCountFile() const;
  // Checks one database after a kill; adds problems, returns its state.
  std::string CheckAfterKill(const Database& db,
                             const std::map<std::string, std::string>& files,
                             bool* lost, bool* broken);
  void CheckFollowUp(const Database& db, const std::string& live_before,
                     const std::map<std::string, std::string>& files);
  bool Kept(const std::string& bytes,
            const std::map<std::string, std::string>& files) const;
  void Problem(const std::string& what);

  KillProgram program_;
  std::string work_;
  std::mt19937_64 random_;
  std::vector<Database> databases_;
  KillFigures figures_;
  int64_t kill_step_ = 0;  // of the trial under way, for its problems
};

}  // namespace reliability

#endif  // RELIABILITY_KILL_CAMPAIGN_H_
