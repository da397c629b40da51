#pragma once
// The control-serum history: every run saved, its control sera, the targets kept and the runs
// deleted. It lives in an SQLite file (one station) or in a PostgreSQL database (a lab's shared
// history, named by a "postgresql://" connection URI); both hold the same schema and are used
// through History_Store, so everything above it is one code. Opening for writing brings an older
// schema up to date step by step. Every write is one transaction, so a failure leaves the history
// as it was. A history that is not a database of its kind, is damaged, belongs to another program
// or to a later version is refused and left untouched.
//
// Schema version 1:
//   runs (id INTEGER PRIMARY KEY, substance, assay_no, date_key, assay_date, unit, operator,
//         fit, result_file, saved_at;  UNIQUE (substance, assay_no, date_key))
//   serum_results (run_id → runs.id ON DELETE CASCADE, serum 1..20, mean REAL or NULL, cv,
//         tubes;  PRIMARY KEY (run_id, serum))
//   targets (substance, serum, mean, sd > 0, entered_at;  PRIMARY KEY (substance, serum))
// Version 2 adds:
//   runs: curve_kind ('logit-log', '4PL', '5PL', 'unknown' for the runs of version 1),
//         curve_weighting, curve_order, std_from, std_to, station (the host that saved it)
//   targets: from_runs (0 entered; else established from that many runs and kept), and the
//         curve columns of the runs it came from ('mixed' when they differ)
//   deletions (id, substance, assay_no, date_key, assay_date, curve, station, saved_at, sera,
//         deleted_by, deleted_at, reason <> '')
// SQLite keeps the version in PRAGMA user_version and the program's mark in PRAGMA
// application_id; PostgreSQL keeps both in the one row of quorin_schema (application_id, version).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qc/qc_run.h"
#include "qc/sqlite_db.h"

namespace quorin::qc {

// A target kept for one serum of one substance: entered by the user, or established from the
// first runs and kept so that deleting one of them does not move it.
struct Kept_Target {
  double mean = 0;
  double sd = 0;
  int from_runs = 0;  // 0 when entered
  Run_Curve curve = {};  // the curve of the runs it belongs to
};

// A deleted run as the deletions table keeps it for audit.
struct Deleted_Run {
  std::string substance;
  std::string assay_no;
  std::string date_key;
  std::string assay_date;
  std::string curve;  // curve_text of the run
  std::string station;
  std::string saved_at;
  std::string sera;  // "1=3.087,2.5,2;2=..." (serum=mean,CV,tubes)
  std::string deleted_by;
  std::string deleted_at;
  std::string reason;
};

// What saving a run did to the history.
struct Save_Receipt {
  bool replaced = false;          // a stored run of the same assay was replaced
  std::string replaced_station;   // the station that had saved it
  std::string replaced_saved_at;  // and when
};

inline constexpr int Schema_Version = 2;
inline constexpr int Application_Id = 0x51514331;  // marks a database as this program's history
inline constexpr int Default_Busy_Ms = 5000;

// One kind of database holding the history. Each call is one transaction.
class History_Backend {
 public:
  virtual ~History_Backend() = default;
  // Stores the run, replacing the stored run of the same assay (substance, assay number, date);
  // a run with saved_at keeps it (a copy), else it is saved now.
  virtual Db_Outcome store_run(const QC_Run& run, Save_Receipt& receipt) = 0;
  // The runs of one substance, or all (substance nullptr), each with its sera, in no set order.
  virtual Db_Outcome load_runs(const std::string* substance, std::vector<QC_Run>& runs) = 0;
  virtual Db_Outcome substances(std::vector<std::string>& names) = 0;
  // `sera` is the run's sera as Deleted_Run keeps them.
  virtual Db_Outcome delete_run(const QC_Run& run, const std::string& sera, const std::string& deleted_by,
                                const std::string& reason, const std::map<int, Kept_Target>& targets, bool& found) = 0;
  virtual Db_Outcome deleted_runs(std::vector<Deleted_Run>& deleted) = 0;
  // Adds a deletion copied from another history, unless it holds the same one already.
  virtual Db_Outcome keep_deletion(const Deleted_Run& deleted) = 0;
  virtual Db_Outcome kept_targets(const std::string& substance, std::map<int, Kept_Target>& targets) = 0;
  virtual Db_Outcome keep_target(const std::string& substance, int serum, const Kept_Target& target) = 0;
  virtual Db_Outcome clear_target(const std::string& substance, int serum) = 0;
};

class History_Store {
 public:
  // Opens the history `where`: a "postgresql://" or "postgres://" URI names a database, anything
  // else an SQLite file. For writing, a file (and its folder) is created when missing and the
  // schema made current; for reading, a missing file is Db_Failure::Missing and an empty history
  // reads as one without runs.
  Db_Outcome open(const std::string& where, Connection::Mode mode, int busy_ms = Default_Busy_Ms);
  bool is_open() const { return backend_ != nullptr; }

  Db_Outcome store_run(const QC_Run& run);
  Db_Outcome store_run(const QC_Run& run, Save_Receipt& receipt);
  // The runs of one substance in run order (runs_in_order), each with its sera.
  Db_Outcome runs_of(const std::string& substance, std::vector<QC_Run>& runs);
  // Every run, by substance and then in run order.
  Db_Outcome all_runs(std::vector<QC_Run>& runs);
  // The substances with stored runs, in name order.
  Db_Outcome substances(std::vector<std::string>& names);

  // Removes the stored run of the same assay as `run` (with its sera as stored) into the deletions
  // table, with who deleted it and why, and keeps `targets` (the established targets it would move) in the same
  // transaction; `found` tells whether there was such a run (nothing is written when not).
  Db_Outcome delete_run(const QC_Run& run, const std::string& deleted_by, const std::string& reason,
                        const std::map<int, Kept_Target>& targets, bool& found);
  // Every deleted run, oldest deletion first.
  Db_Outcome deleted_runs(std::vector<Deleted_Run>& deleted);
  Db_Outcome keep_deletion(const Deleted_Run& deleted);

  // The targets kept for a substance, by serum.
  Db_Outcome kept_targets(const std::string& substance, std::map<int, Kept_Target>& targets);
  Db_Outcome keep_target(const std::string& substance, int serum, const Kept_Target& target);
  Db_Outcome clear_target(const std::string& substance, int serum);

 private:
  Db_Outcome sorted(const std::string* substance, std::vector<QC_Run>& runs);
  std::unique_ptr<History_Backend> backend_;
};

// True when `where` names a PostgreSQL database rather than a file.
bool is_server_uri(const std::string& where);
// The URI with any password in it blanked ("postgresql://lab:****@host/qc"), for messages.
std::string shown_uri(const std::string& uri);
// A history as messages name it: the file's path, or the URI without its password.
std::string shown_history(const std::string& where);

// The time now, UTC, as the history keeps it: "2026-12-01 17:05:09.412" (runs kept by the first
// version have whole seconds; the texts still sort in time order).
std::string utc_now();

// The message for a history that failed: "精度管理の履歴ファイルを使えません: <path> (<why>)", or
// "精度管理の履歴データベースを使えません: <URI> (<why>)".
std::string history_message(const std::string& where, const Db_Outcome& outcome);

}  // namespace quorin::qc
