// The SQLite online copy on real files: what it copies, and what it refuses to overwrite.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "domain/clock.hpp"
#include "seed/demo_seed.hpp"
#include "store/sqlite/sqlite_backup.hpp"
#include "store/store.hpp"

namespace kestrix::sqlite {

namespace {

namespace fs = std::filesystem;

std::string scalar(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  std::string v = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)
                      ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                      : "none";
  sqlite3_finalize(st);
  sqlite3_close(db);
  return v;
}

class Backup : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kestrix-backup-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    source_ = (dir_ / "returns.db").string();
    target_ = (dir_ / "copy.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string source_, target_;
};

}  // namespace

TEST_F(Backup, CopiesAnOpenDatabaseWhole) {
  auto store = open_store("sqlite:" + source_, SyncMode::Full);  // stays open, as under a running service
  ASSERT_GT(seed_demo(*store, 40, now_millis()), 0);
  int calls = 0, last_done = 0, last_total = 0;
  const auto summary = backup_database(source_, target_, false, [&](int done, int total) {
    ++calls;
    last_done = done;
    last_total = total;
  });
  EXPECT_GT(calls, 0);
  EXPECT_EQ(last_done, last_total);
  EXPECT_EQ(summary.pages, last_total);
  EXPECT_EQ(summary.bytes, static_cast<std::int64_t>(fs::file_size(target_)));
  EXPECT_EQ(scalar(target_, "PRAGMA integrity_check"), "ok");
  for (const char* sql : {"SELECT count(*) FROM returns", "SELECT count(*) FROM audit",
                          "SELECT max(rma_number) FROM returns"})
    EXPECT_EQ(scalar(target_, sql), scalar(source_, sql)) << sql;
  EXPECT_FALSE(fs::exists(target_ + ".partial"));
}

TEST_F(Backup, NeverOverwritesAnExistingFileUnlessAsked) {
  auto store = open_store("sqlite:" + source_, SyncMode::Full);
  ASSERT_GT(seed_demo(*store, 5, now_millis()), 0);
  std::ofstream(target_) << "an earlier backup";
  EXPECT_THROW(backup_database(source_, target_, false, {}), StoreError);
  std::ifstream in(target_);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "an earlier backup");

  backup_database(source_, target_, true, {});
  EXPECT_EQ(scalar(target_, "SELECT count(*) FROM returns"), scalar(source_, "SELECT count(*) FROM returns"));
}

TEST_F(Backup, AMissingSourceLeavesNoFileBehind) {
  EXPECT_THROW(backup_database((dir_ / "absent.db").string(), target_, false, {}), StoreError);
  EXPECT_FALSE(fs::exists(dir_ / "absent.db"));
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_FALSE(fs::exists(target_ + ".partial"));
}

TEST_F(Backup, AFolderThatCannotTakeTheCopyFailsCleanly) {
  auto store = open_store("sqlite:" + source_, SyncMode::Full);
  const auto nowhere = (dir_ / "missing-folder" / "copy.db").string();
  EXPECT_THROW(backup_database(source_, nowhere, false, {}), StoreError);
  EXPECT_FALSE(fs::exists(nowhere));
}

namespace {

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

std::string contents(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Restores the umask a test changed.
struct Umask {
  explicit Umask(mode_t m) : old(::umask(m)) {}
  ~Umask() { ::umask(old); }
  mode_t old;
};

}  // namespace

TEST_F(Backup, TheCopyIsForItsOwnerOnlyUnderAnOpenUmask) {
  auto store = open_store("sqlite:" + source_, SyncMode::Full);
  ASSERT_GT(seed_demo(*store, 5, now_millis()), 0);
  Umask open_umask(022);
  backup_database(source_, target_, false, {});
  EXPECT_EQ(mode_of(target_), 0600u);
}

TEST_F(Backup, APlantedPartialLinkIsNotFollowed) {
  auto store = open_store("sqlite:" + source_, SyncMode::Full);
  ASSERT_GT(seed_demo(*store, 5, now_millis()), 0);
  const auto victim = (dir_ / "victim.txt").string();
  std::ofstream(victim) << "not a database";
  fs::create_symlink(victim, target_ + ".partial");
  EXPECT_THROW(backup_database(source_, target_, false, {}), StoreError);
  EXPECT_EQ(contents(victim), "not a database");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target_ + ".partial")));
  EXPECT_FALSE(fs::exists(target_));
}

TEST_F(Backup, AFileThatAppearsDuringTheCopyIsKeptUnlessForced) {
  auto store = open_store("sqlite:" + source_, SyncMode::Full);
  ASSERT_GT(seed_demo(*store, 5, now_millis()), 0);
  for (const bool force : {false, true}) {
    fs::remove(target_);
    // Appears after the existence check, while the pages are copied.
    auto appear = [&](int, int) {
      if (!fs::exists(target_)) std::ofstream(target_) << "written meanwhile";
    };
    if (force) {
      backup_database(source_, target_, true, appear);
      EXPECT_EQ(scalar(target_, "PRAGMA integrity_check"), "ok");
    } else {
      EXPECT_THROW(backup_database(source_, target_, false, appear), StoreError);
      EXPECT_EQ(contents(target_), "written meanwhile");
    }
    EXPECT_FALSE(fs::exists(target_ + ".partial")) << "force " << force;
  }
}

TEST_F(Backup, TheLiveDatabaseIsNeverTheTarget) {
  auto store = open_store("sqlite:" + source_, SyncMode::Full);
  ASSERT_GT(seed_demo(*store, 5, now_millis()), 0);
  const auto before = scalar(source_, "SELECT count(*) FROM returns");
  const auto hard_link = (dir_ / "also-returns.db").string();
  fs::create_hard_link(source_, hard_link);
  const auto spelt_otherwise = (dir_ / "." / "returns.db").string();
  for (const auto& target : {source_, source_ + "-wal", source_ + "-shm", hard_link, spelt_otherwise}) {
    for (const bool force : {false, true}) {
      try {
        backup_database(source_, target, force, {});
        ADD_FAILURE() << target << " was accepted";
      } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("is the live database"), std::string::npos) << e.what();
      }
    }
  }
  EXPECT_EQ(scalar(source_, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(scalar(source_, "SELECT count(*) FROM returns"), before);
}

TEST_F(Backup, TheServiceDatabaseFilesAreForItsOwnerOnlyUnderAnOpenUmask) {
  Umask open_umask(022);
  {
    auto store = open_store("sqlite:" + source_, SyncMode::Full);
    ASSERT_GT(seed_demo(*store, 5, now_millis()), 0);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      ASSERT_TRUE(fs::exists(source_ + suffix)) << suffix;
      EXPECT_EQ(mode_of(source_ + suffix), 0600u) << suffix;
    }
  }
  // A database made readable by others earlier is closed to them at the next start.
  fs::permissions(source_, fs::perms(0644));
  auto store = open_store("sqlite:" + source_, SyncMode::Full);
  EXPECT_EQ(mode_of(source_), 0600u);
}

}  // namespace kestrix::sqlite
