// A SQLite VFS for tests only, linked into kestrix-service-faults and never into
// kestrix-service: a shim over the default VFS that makes the Nth write or sync fail, so a test
// can check what the service does when the disk fails at each step of an action.
//
// It becomes the default VFS when the program starts, and reads its orders from the file named
// by KESTRIX_FAULT_CONTROL before every write and sync: a line "GENERATION N once" fails the
// Nth write or sync counted from when that generation was first seen, "GENERATION N from" fails
// that one and every one after it (a disk that stays broken) until the file changes. When a
// fault fires, the generation is written to the control file's name plus ".fired".
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace {

struct Orders {
  long generation = -1;
  long nth = 0;
  bool sticky = false;
};

std::mutex g_mutex;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
long g_generation = -1;
long g_count = 0;

Orders read_orders(const char* path) {
  Orders o;
  std::ifstream in(path);
  std::string mode;
  if (in >> o.generation >> o.nth >> mode) o.sticky = mode == "from";
  else o.generation = -1;
  return o;
}

// True when this write or sync is to fail.
bool fault_now() {
  const char* control = std::getenv("KESTRIX_FAULT_CONTROL");
  if (!control) return false;
  std::lock_guard lock(g_mutex);
  const Orders o = read_orders(control);
  if (o.generation < 0 || o.nth <= 0) return false;
  if (o.generation != g_generation) {
    g_generation = o.generation;
    g_count = 0;
  }
  ++g_count;
  const bool fail = o.sticky ? g_count >= o.nth : g_count == o.nth;
  if (fail) {
    std::ofstream fired(std::string(control) + ".fired", std::ios::trunc);
    fired << o.generation << "\n";
  }
  return fail;
}

struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int f_close(sqlite3_file* f) { return real_of(f)->pMethods->xClose(real_of(f)); }
int f_read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return real_of(f)->pMethods->xRead(real_of(f), buf, n, off); }
int f_write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  if (fault_now()) return SQLITE_IOERR_WRITE;
  return real_of(f)->pMethods->xWrite(real_of(f), buf, n, off);
}
int f_truncate(sqlite3_file* f, sqlite3_int64 size) { return real_of(f)->pMethods->xTruncate(real_of(f), size); }
int f_sync(sqlite3_file* f, int flags) {
  if (fault_now()) return SQLITE_IOERR_FSYNC;
  return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int f_file_size(sqlite3_file* f, sqlite3_int64* size) { return real_of(f)->pMethods->xFileSize(real_of(f), size); }
int f_lock(sqlite3_file* f, int lock) { return real_of(f)->pMethods->xLock(real_of(f), lock); }
int f_unlock(sqlite3_file* f, int lock) { return real_of(f)->pMethods->xUnlock(real_of(f), lock); }
int f_check_lock(sqlite3_file* f, int* out) { return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out); }
int f_control(sqlite3_file* f, int op, void* arg) { return real_of(f)->pMethods->xFileControl(real_of(f), op, arg); }
int f_sector(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int f_device(sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); }
int f_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, out);
}
int f_shm_lock(sqlite3_file* f, int offset, int n, int flags) { return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags); }
void f_shm_barrier(sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); }
int f_shm_unmap(sqlite3_file* f, int del) { return real_of(f)->pMethods->xShmUnmap(real_of(f), del); }
int f_fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) { return real_of(f)->pMethods->xFetch(real_of(f), off, n, out); }
int f_unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return real_of(f)->pMethods->xUnfetch(real_of(f), off, p); }

const sqlite3_io_methods g_methods = {3,          f_close,       f_read,        f_write,     f_truncate, f_sync,
                                      f_file_size, f_lock,       f_unlock,      f_check_lock, f_control,  f_sector,
                                      f_device,   f_shm_map,     f_shm_lock,    f_shm_barrier, f_shm_unmap, f_fetch,
                                      f_unfetch};

int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  auto* f = reinterpret_cast<FaultFile*>(file);
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->base.pMethods = nullptr;
  const int rc = g_real->xOpen(g_real, name, f->real, flags, out_flags);
  // The real file's methods decide whether it is open: without them, SQLite will not close it.
  if (f->real->pMethods) f->base.pMethods = &g_methods;
  return rc;
}

int v_delete(sqlite3_vfs*, const char* name, int sync) { return g_real->xDelete(g_real, name, sync); }
int v_access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int v_full_path(sqlite3_vfs*, const char* name, int n, char* out) { return g_real->xFullPathname(g_real, name, n, out); }
void* v_dl_open(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void v_dl_error(sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); }
void (*v_dl_sym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void v_dl_close(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int v_randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int v_sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int v_current_time(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int v_last_error(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int v_current_time64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

// Registered before main: every connection the service opens goes through it.
const bool g_registered = [] {
  g_real = sqlite3_vfs_find(nullptr);
  if (!g_real) {
    std::fputs("kestrix-service-faults: no default SQLite VFS to wrap\n", stderr);
    std::abort();
  }
  std::memset(&g_vfs, 0, sizeof g_vfs);
  g_vfs.iVersion = 2;
  g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
  g_vfs.mxPathname = g_real->mxPathname;
  g_vfs.zName = "kestrix-faults";
  g_vfs.xOpen = v_open;
  g_vfs.xDelete = v_delete;
  g_vfs.xAccess = v_access;
  g_vfs.xFullPathname = v_full_path;
  g_vfs.xDlOpen = v_dl_open;
  g_vfs.xDlError = v_dl_error;
  g_vfs.xDlSym = v_dl_sym;
  g_vfs.xDlClose = v_dl_close;
  g_vfs.xRandomness = v_randomness;
  g_vfs.xSleep = v_sleep;
  g_vfs.xCurrentTime = v_current_time;
  g_vfs.xGetLastError = v_last_error;
  g_vfs.xCurrentTimeInt64 = v_current_time64;
  return sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
}();

}  // namespace
