// Configuration file vorn.cfg and the plain-file operations.
#pragma once
#include <cstddef>
#include <cstdio>

extern const char* configFolder; // null: the working directory; else set by paths_init
extern char fname_buf[1024];     // the path `filename` builds

// --- the settings vorn.cfg keeps ---
// Their values before any vorn.cfg is read, besides DEFAULT_MUSIC_VOLUME and
// DEFAULT_SOUND_VOLUME (platform/sound.h) and the bindings of resetdefault_controls.
constexpr int DEFAULT_GFX_SCHEME = 0;        // the first graphics theme
constexpr int DEFAULT_GPH_VOLUME = 50;       // the handheld's hardware volume
constexpr char DEFAULT_PASSWORD[5] = "AAAA"; // the remembered password: none yet

// Puts every setting vorn.cfg keeps back to its value before any vorn.cfg is read: the music
// and effect volumes, the graphics theme, the remembered password, the handheld's volume and
// the key and button bindings. The program starts with these values.
void reset_config_settings();

void getConfigFolder();
void loadConfig();
void dumpConfig();
const char* filename(const char* folder, const char* name, const char* ext);
unsigned char* loadBINFile(const char* path, int* size);
long binfilesize(FILE* f);
// Writes `size` bytes to `path` so that a crash leaves either the old or the new file:
// a temporary file beside it is written, flushed, synced and renamed over it. 0 on success.
// A symbolic link is written through (its target is replaced, the link stays) when its target
// is a regular file or does not exist yet; a link to anything else is left alone and the data go
// to "<path>.saved" beside it, with a line on standard error. The temporary file is made anew
// (O_EXCL), never opened through an existing name. The new file keeps the mode of the one it
// replaces. On failure errno says why.
int write_file_atomic(const char* path, const void* data, size_t size);
// Moves a file that is not what the game writes there (a rejected vorn.hi or vorn.cfg) aside to
// "<path>.bad", or "<path>.bad.1", ".bad.2", ... when earlier ones are there: none is replaced.
// Says where it went in one line. False (errno set) when it could not be moved.
bool keep_aside(const char* path);

// The save lock of the folder that holds `path`: an advisory lock (flock) on its "vorn.lock",
// held for the life of the object, so that two games sharing a folder save one after the other. A
// lock that cannot be had within about five seconds is not waited for (the save goes on and says
// so).
class SaveLock {
  public:
    explicit SaveLock(const char* path);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

  private:
    int fd_ = -1;
};

// Prints the one line that tells the player a save failed ("Vorn could not save the high
// scores to vorn.hi: No space left on device"), with the reason taken from errno.
void report_save_failure(const char* what, const char* path);

// Test hook: makes the next write_file_atomic stop after `after_bytes` bytes of the temporary
// file, as a full disk or a power cut would. With `leave_temp` the torn temporary file stays
// behind (a power cut); without it the write fails cleanly and removes it (a full disk).
// A negative `after_bytes` switches the fault off. The fault is used up by one write.
void set_write_fault(long after_bytes, bool leave_temp);
