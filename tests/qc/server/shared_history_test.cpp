// The history shared on a PostgreSQL server: two stations saving at once lose nothing and judge
// as one history; a server that is down, or that answers but refuses, costs no result file and
// leaves the run waiting until it is sent once; a password never stands in a URI; a file history
// is copied in (and back) without doubles.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "batch/batch_options.h"
#include "batch/qc_tools.h"
#include "qc/history_store.h"
#include "qc/outbox.h"
#include "qc/qc_export.h"
#include "qc/server/stores.h"
#include "ui/recording_printer.h"

namespace quorin::qc {
namespace {

using testing::runs_in;

// Run i of station s: a value that wanders around 10 and shifts up from run 40, the days shared
// by both stations.
QC_Run station_run(int s, int i) {
  QC_Run run =
      testing::qc_run("TSH", "S" + std::to_string(s) + "-" + std::to_string(i), "2026/4/" + std::to_string(i % 28 + 1),
                      {10 + 0.4 * ((i * 7 + s * 3) % 11 - 5) / 5.0 + (i >= 40 ? 1.0 : 0.0)});
  run.station = "station-" + std::to_string(s);
  return run;
}

TEST(Shared_History, TwoStationsAtOnceEndWithEveryRunJudgedAsIfSavedOneByOne) {
  const testing::Server_Place server;
  std::atomic<int> replaced{0};
  std::thread stations[2];
  for (int s = 0; s < 2; ++s)
    stations[s] = std::thread([&, s] {
      History_Store store;  // both create the schema at the same moment
      ASSERT_TRUE(store.open(server.where, Connection::Mode::Write));
      for (int i = 0; i < 50; ++i) EXPECT_TRUE(store.store_run(station_run(s, i)));
      // Both save the same assay last: the later save is kept, and told that it replaced the other.
      QC_Run shared = station_run(s, 99);
      shared.assay_no = "SHARED";
      Save_Receipt receipt;
      EXPECT_TRUE(store.store_run(shared, receipt));
      replaced += receipt.replaced;
    });
  for (std::thread& station : stations) station.join();
  EXPECT_EQ(replaced, 1);
  const std::vector<QC_Run> shared = runs_in(server.where);
  ASSERT_EQ(shared.size(), 101u);
  // The run of the clashing key is one station's whole run, its sera with it.
  const auto clash =
      std::find_if(shared.begin(), shared.end(), [](const QC_Run& run) { return run.assay_no == "SHARED"; });
  ASSERT_NE(clash, shared.end());
  const int winner = clash->station == "station-1" ? 1 : 0;
  EXPECT_EQ(clash->station, "station-" + std::to_string(winner));
  EXPECT_EQ(clash->sera[0].mean, station_run(winner, 99).sera[0].mean);

  // Exported with their judgement, the runs are byte for byte those of a file they are saved into one by one.
  testing::Scratch_Folder folder;
  History_Store file;
  ASSERT_TRUE(file.open(folder.file("one.sqlite"), Connection::Mode::Write));
  for (const QC_Run& run : shared) ASSERT_TRUE(file.store_run(run));
  ASSERT_EQ(export_history(server.where, folder.file("shared.csv")).kind, Export_Result::Kind::Written);
  ASSERT_EQ(export_history(folder.file("one.sqlite"), folder.file("one.csv")).kind, Export_Result::Kind::Written);
  const std::string together = testing::read_bytes(folder.file("shared.csv"));
  EXPECT_EQ(together, testing::read_bytes(folder.file("one.csv")));
  EXPECT_NE(together.find(",却下,"), std::string::npos) << "the rules across runs had something to find";
}

TEST(Shared_History, RefusalsNameTheServersReasonAndTouchNothing) {
  const testing::Server_Place server;
  // A role that may log in but not create tables (roles belong to the whole server).
  server.sql("DO $$ BEGIN CREATE ROLE clerk LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$");
  const struct {
    std::string uri;
    Db_Failure failure;
    const char* reason;
  } refusals[] = {
      {server.where.substr(0, server.where.find("&user=")) + "&user=nobody_here", Db_Failure::Refused,
       "role \"nobody_here\" does not exist"},
      {server.where + "&user=clerk", Db_Failure::Refused, "permission denied for schema public"},
      {"postgresql:///quorin_test?host=/nonexistent&user=quorin_admin", Db_Failure::Unreachable, "/nonexistent"},
      {"postgresql://lab:secret@localhost/qc", Db_Failure::Bad_Name, "~/.pgpass"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.uri);
    History_Store store;
    const Db_Outcome outcome = store.open(refusal.uri, Connection::Mode::Write);
    EXPECT_EQ(outcome.failure, refusal.failure);
    const std::string message = history_message(refusal.uri, outcome);
    EXPECT_NE(message.find(refusal.reason), std::string::npos) << message;
    EXPECT_EQ(message.find("secret"), std::string::npos) << message;
  }
  EXPECT_EQ(server.snapshot(), "") << "the clerk created nothing";
}

// Every history a command line names is read as libpq reads it before anything is done: a password
// in any spelling, or a string libpq cannot read, is refused at once (status 2), the secret never
// shown, nothing made on disk; a "postgresql:" prefix is never a file path.
TEST(Shared_History, ConnectionStringsAreReadAsLibpqReadsThem) {
  const struct {
    const char* history;
    const char* told;
  } strings[] = {
      {"postgresql:///qc?host=/tmp&pass%77ord=secret", "~/.pgpass"},  // a percent-encoded key
      {"host=/tmp dbname=qc password=secret", "~/.pgpass"},           // the key/value form
      {"postgresql://lab:secret@db/qc", "~/.pgpass"},
      {"postgres://db/qc?sslpassword=secret", "~/.pgpass"},
      {"PostgreSQL://db/qc?Password=secret", "読めません"},  // libpq's keys are lower case
      {"postgresql:/secret/db", "読めません"},               // one slash: no URI, no path
      {"postgresql://db/qc?secret", "読めません"},
      {"pasword=secret dbname=qc", "読めません"},  // a key misspelt
  };
  testing::Scratch_Folder folder;
  for (const auto& string : strings) {
    SCOPED_TRACE(string.history);
    const std::vector<std::vector<std::string>> lines = {{"--qc", string.history},
                                                         {"--batch", "a.crx", "b.txt", "c.txt", "--qc", string.history},
                                                         {"--qc-sync", string.history},
                                                         {"--qc-copy", "a.sqlite", string.history},
                                                         {"--qc-audit", string.history},
                                                         {"--qc-export", string.history, "out.csv"},
                                                         {"--qc-delete", string.history, "TSH", "T-1", "2026/12/01"}};
    for (const std::vector<std::string>& arguments : lines) {
      const batch::Command_Line line = batch::parse_command_line(arguments);
      EXPECT_EQ(line.kind, batch::Command_Line::Kind::Error) << arguments[0];
      EXPECT_NE(line.error.find(string.told), std::string::npos) << line.error;
      EXPECT_EQ(line.error.find("secret"), std::string::npos) << line.error;
    }
    History_Store store;
    const Db_Outcome outcome = store.open(string.history, Connection::Mode::Write);
    EXPECT_EQ(outcome.failure, Db_Failure::Bad_Name);
    EXPECT_EQ(history_message(string.history, outcome).find("secret"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "nothing was made on disk";
  EXPECT_EQ(batch::parse_command_line({"--qc", "host=/tmp dbname=qc user=counter"}).kind,
            batch::Command_Line::Kind::Screens);
  EXPECT_EQ(batch::parse_command_line({"--qc", "./dbname=qc.sqlite"}).kind, batch::Command_Line::Kind::Screens)
      << "a file named like a key is given with its folder";
}

class Server_Down : public testing::History_Batch {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", folder.path().c_str(), 1);  // the outbox goes beside the default history
    server("start");
  }
  void TearDown() override { server("stop"); }
  void server(const std::string& action) const {
    ASSERT_EQ(std::system((QUORIN_SOURCE_DIR "/tests/support/pg_server.sh " + action + " " + note).c_str()), 0);
  }
  std::string uri() const { return testing::server_uri("quorin_test", note); }
  // Runs a history tool, which must succeed and tell `told`.
  void tool(std::vector<std::string> arguments, const std::string& told = "") const {
    std::istringstream input("入力の誤り\n");
    std::ostringstream errors;
    EXPECT_EQ(batch::run_qc_tool(arguments, input, errors, errors), batch::Exit_Done) << errors.str();
    EXPECT_NE(errors.str().find(told), std::string::npos) << errors.str();
  }
  const std::string note = folder.file("server");
};

TEST_F(Server_Down, TheRunWaitsAndArrivesOnceThenCopiesAddNothingTwice) {
  ASSERT_EQ(save(uri(), "C-0142", "C-1").status, batch::Exit_Done);
  // The server goes down in the middle of the next run: after its sera were judged against the
  // history, before the result is saved.
  struct Halting : batch::Batch_Platform {
    Halting(ui::Printer& printer, std::ostream& out, std::function<void()> halt)
        : Batch_Platform(printer, out), halt(std::move(halt)) {}
    void message(const std::string& text) override {
      Batch_Platform::message(text);
      if (text.starts_with("精度管理 ")) halt();
    }
    std::function<void()> halt;
  };
  std::filesystem::remove(folder.file("result.txt"));
  batch::Batch_Options options = example();
  options.qc = uri();
  std::ostringstream errors;
  ui::Recording_Printer printer;
  Halting platform(printer, errors, [this] { server("halt"); });
  EXPECT_EQ(batch::run_batch(options, platform), batch::Exit_Done);
  EXPECT_TRUE(std::filesystem::exists(folder.file("result.txt")));
  EXPECT_NE(errors.str().find("サーバーに接続できません"), std::string::npos) << errors.str();
  EXPECT_NE(errors.str().find("精度管理の記録 1 回分が送信を待っています"), std::string::npos) << errors.str();
  // A program killed after putting its run in the outbox, before sending it.
  if (fork() == 0) _exit(queue_run(uri(), station_run(0, 1)) ? 0 : 1);
  wait(nullptr);
  server("resume");
  tool({"--qc-sync", uri()}, "送信した記録: 2 回分、送信待ち: 0 回分");
  tool({"--qc-sync", uri()}, "送信した記録: 0 回分");
  ASSERT_EQ(runs_in(uri()).size(), 3u);

  // A file history into the server, twice.
  ASSERT_EQ(save(folder.file("qc.sqlite"), "C-0142", "C-3").status, batch::Exit_Done);
  ASSERT_EQ(save(folder.file("qc.sqlite"), "C-0142", "C-1").status, batch::Exit_Done);  // a later save of C-1
  tool({"--qc-copy", folder.file("qc.sqlite"), uri()}, "(全 2 回のうち 新しく 1 回、置き換え 1 回;");
  tool({"--qc-copy", folder.file("qc.sqlite"), uri()}, "新しく 0 回、置き換え 0 回");

  // Deleting from the server: the reason is read from the input.
  tool({"--qc-delete", uri(), "コルチゾール", "C-3", "2026/12/01"});
  EXPECT_EQ(runs_in(uri()).size(), 3u);
  // The server back into a file: the record of the deletion goes with it, once however often it is copied.
  for (int twice = 0; twice < 2; ++twice) tool({"--qc-copy", uri(), folder.file("back.sqlite")});
  EXPECT_EQ(runs_in(folder.file("back.sqlite")).size(), 3u);
  History_Store back;
  std::vector<Deleted_Run> deleted;
  ASSERT_TRUE(back.open(folder.file("back.sqlite"), Connection::Mode::Read));
  ASSERT_TRUE(back.deleted_runs(deleted));
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].reason, "入力の誤り");
}

}  // namespace
}  // namespace quorin::qc
