// Configuration file vorn.cfg, and the plain-file operations shared with the high-score file.
#include "platform/config.h"

#include "frontend/password.h"
#include "platform/control.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "resources/init.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char* configFolder = nullptr;
char fname_buf[1024];

namespace {

// The control names as the file spells them, in the order the reader looks for them, with the
// slot each one fills.
struct FileControl {
    const char* name;
    int slot;
};
const FileControl file_controls[6] = {
    {"pause", SLOT_PAUSE}, {"start", SLOT_START}, {"up", SLOT_UP},
    {"down", SLOT_DOWN},   {"left", SLOT_LEFT},   {"right", SLOT_RIGHT},
};

long write_fault_after = -1;
bool write_fault_leave_temp = false;

bool starts_with(const unsigned char* buf, int size, int pos, const char* name) {
    size_t len = strlen(name);
    if (pos < 0 || (size_t)pos + len > (size_t)size) return false;
    return memcmp(buf + pos, name, len) == 0;
}

bool is_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal number starting at `pos`, read the way strtol reads base 10 (leading white space,
// one sign, digits), but never past the end of the buffer. No digits reads as 0; values beyond
// the range of int are held at its ends.
int read_decimal(const unsigned char* buf, int size, int pos) {
    while (pos < size && is_space(buf[pos]))
        pos++;
    bool negative = false;
    if (pos < size && (buf[pos] == '+' || buf[pos] == '-')) {
        negative = buf[pos] == '-';
        pos++;
    }
    long long value = 0;
    while (pos < size && buf[pos] >= '0' && buf[pos] <= '9') {
        if (value <= (long long)INT_MAX + 1) value = value * 10 + (buf[pos] - '0');
        pos++;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

int volume_from_file(int value) {
    return (value > 100 || value < 0) ? 100 : value;
}

int write_all(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        data += n;
        size -= (size_t)n;
    }
    return 0;
}

// Makes the rename itself durable: syncs the directory that holds `path`.
void sync_directory_of(const char* path) {
    std::string dir = path;
    size_t slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The file a save really replaces. A symbolic link (a vorn.cfg kept elsewhere) is followed to
// its target, so that the save writes the target and the link stays a link. A link whose target
// exists but is not a regular file (a device, a fifo, a folder) is not written through: the save
// goes beside the link, to "<name>.saved", and says so.
std::string save_target(const char* path) {
    std::string p = path;
    bool linked = false;
    for (int hops = 0; hops < 40; hops++) {
        char buf[4096];
        ssize_t n = readlink(p.c_str(), buf, sizeof buf - 1);
        if (n <= 0) break; // not a link, or no file yet
        linked = true;
        buf[n] = '\0';
        std::string target = buf;
        if (target[0] != '/') {
            size_t slash = p.find_last_of('/');
            if (slash != std::string::npos) target = p.substr(0, slash + 1) + target;
        }
        p = target;
    }
    struct stat st {};
    if (linked && stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const std::string beside = std::string(path) + ".saved";
        fprintf(stderr, "%s links to %s, which is not a regular file: saved to %s instead\n", path,
                p.c_str(), beside.c_str());
        return beside;
    }
    return p;
}

// Removes what a save cut short left behind (a "<target>.tmp.XXXXXX" of an earlier run). Only
// regular files are removed; a link of that name is removed as a link, its target untouched.
// Saves into one folder hold its save lock, so no other game is writing such a file meanwhile.
void remove_leftovers(const std::string& target) {
    const size_t slash = target.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp.";
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (const struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string leftover = slash == std::string::npos ? name : dir + name;
        struct stat st;
        if (lstat(leftover.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            unlink(leftover.c_str());
    }
    closedir(d);
}

// The mode a new file gets: 0644 less the umask, as open(..., 0644) would give it.
mode_t new_file_mode() {
    mode_t mask = umask(022);
    umask(mask);
    return 0644 & ~mask;
}

} // namespace

SaveLock::SaveLock(const char* path) {
    std::string lock = path;
    const size_t slash = lock.find_last_of('/');
    lock = slash == std::string::npos ? "vorn.lock" : lock.substr(0, slash + 1) + "vorn.lock";
    fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd_ < 0) return; // saved without the lock, as a folder without the lock file allows
    // Another game holds it only while it saves; a lock held for longer is not waited for.
    for (int tries = 0; tries < 250; tries++) {
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        usleep(20000);
    }
    fprintf(stderr, "%s is held by another program: saving without it\n", lock.c_str());
    close(fd_);
    fd_ = -1;
}

SaveLock::~SaveLock() {
    if (fd_ >= 0) close(fd_); // closing the file releases the lock
}

bool keep_aside(const char* path) {
    std::string bad = std::string(path) + ".bad";
    struct stat st;
    for (int n = 1; lstat(bad.c_str(), &st) == 0; n++) {
        if (n > 9999) {
            errno = EEXIST;
            return false;
        }
        bad = std::string(path) + ".bad." + std::to_string(n);
    }
    if (rename(path, bad.c_str()) != 0) return errno == ENOENT;
    fprintf(stderr, "%s was kept as %s\n", path, bad.c_str());
    return true;
}

void set_write_fault(long after_bytes, bool leave_temp) {
    write_fault_after = after_bytes;
    write_fault_leave_temp = leave_temp;
}

int write_file_atomic(const char* path, const void* data, size_t size) {
    long fault = write_fault_after;
    bool leave_temp = write_fault_leave_temp;
    write_fault_after = -1;

    const std::string target = save_target(path);
    // The new file keeps the mode (and, where allowed, the owner) of the one it replaces.
    struct stat old_file;
    const bool replacing = stat(target.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode);
    // A new name of its own, made with O_EXCL: a leftover or planted "vorn.cfg.tmp..." (a link
    // to some other file) is never opened.
    std::string temp = target + ".tmp.XXXXXX";
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) return -1;
    auto fail = [&](int err) {
        close(fd);
        unlink(temp.c_str());
        errno = err;
        return -1;
    };
    if (replacing) {
        if (fchown(fd, old_file.st_uid, old_file.st_gid) != 0) {
            // Only the owner's group, or nothing, can be kept by an ordinary user.
        }
        if (fchmod(fd, old_file.st_mode & 07777) != 0) return fail(errno);
    } else if (fchmod(fd, new_file_mode()) != 0) {
        return fail(errno);
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (fault >= 0) {
        // The injected fault: part of the data reaches the temporary file, then the write
        // stops as on a full disk. The file under its real name is never touched.
        size_t part = (size_t)fault < size ? (size_t)fault : size;
        write_all(fd, bytes, part);
        close(fd);
        if (!leave_temp) unlink(temp.c_str());
        errno = ENOSPC;
        return -1;
    }
    if (write_all(fd, bytes, size) != 0 || fsync(fd) != 0) return fail(errno);
    if (close(fd) != 0) {
        int err = errno;
        unlink(temp.c_str());
        errno = err;
        return -1;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        unlink(temp.c_str());
        errno = err;
        return -1;
    }
    remove_leftovers(target);
    sync_directory_of(target.c_str());
    return 0;
}

void report_save_failure(const char* what, const char* path) {
    fprintf(stderr, "Vorn could not save %s to %s: %s\n", what, path, strerror(errno));
}

void reset_config_settings() {
    music_volume = DEFAULT_MUSIC_VOLUME;
    sound_volume = DEFAULT_SOUND_VOLUME;
    gfx_scheme = DEFAULT_GFX_SCHEME;
    memcpy(last_pw, DEFAULT_PASSWORD, sizeof last_pw);
    _gph_volume = DEFAULT_GPH_VOLUME;
    resetdefault_controls();
}

void getConfigFolder() {
    // Without a folder (a game directory) the files live in the working directory; an
    // installed game keeps them in the user's data directory (platform/paths.h).
    paths_init();
    configFolder = user_dir();
    printf("config folder: %s\n", configFolder ? configFolder : ".");
}

const char* filename(const char* folder, const char* name, const char* ext) {
    if (!folder)
        snprintf(fname_buf, sizeof fname_buf, "%s%s.%s", "", name, ext);
    else
        snprintf(fname_buf, sizeof fname_buf, "%s%s%c%s.%s", "", folder, '/', name, ext);
    return fname_buf;
}

long binfilesize(FILE* f) {
    if (!f) return 0;
    rewind(f);
    if (fseek(f, 0, SEEK_END) != 0) return 0;
    long size = ftell(f);
    if (size < 0) return 0;
    if (fseek(f, 0, SEEK_SET) != 0) return 0;
    return size;
}

unsigned char* loadBINFile(const char* path, int* size) {
    FILE* f = fopen(path, "rb");
    if (!f) return nullptr;
    long length = binfilesize(f);
    if (length <= 0 || length > INT_MAX) {
        fclose(f);
        return nullptr;
    }
    unsigned char* buf = static_cast<unsigned char*>(malloc((size_t)length));
    if (!buf) {
        fclose(f);
        return nullptr;
    }
    size_t got = fread(buf, 1, (size_t)length, f);
    fclose(f);
    if (got != (size_t)length) {
        free(buf);
        return nullptr;
    }
    if (size) *size = (int)length;
    return buf;
}

namespace {

// A settings file is a dozen short lines; anything much larger is not one.
constexpr long MAX_CONFIG_SIZE = 64 * 1024;

// A vorn.cfg that is there but could not be read or is not a settings file is the player's
// file all the same: it is not replaced by the defaults. The settings as the game started
// with them tell whether the player changed anything; only then is it moved aside and the new
// settings written.
bool config_rejected = false;
std::string config_at_start;

std::string config_text();

// Reads vorn.cfg as vorn.hi is read: opened without blocking, a regular file only, its size
// checked before anything is read. Null for no file or an empty one (the defaults, nothing to
// keep); null with `why` set for a file that is kept.
unsigned char* read_config_file(const char* path, int* size, std::string* why) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) *why = std::string("cannot be read (") + strerror(errno) + ")";
        return nullptr;
    }
    struct stat st {};
    unsigned char* buf = nullptr;
    if (fstat(fd, &st) != 0) {
        *why = std::string("cannot be read (") + strerror(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        *why = "is not a regular file";
    } else if (st.st_size > MAX_CONFIG_SIZE) {
        *why = "is " + std::to_string((long long)st.st_size) + " bytes, not a settings file";
    } else if (st.st_size > 0) {
        buf = static_cast<unsigned char*>(malloc((size_t)st.st_size));
        size_t got = 0;
        while (buf && got < (size_t)st.st_size) {
            ssize_t n = read(fd, buf + got, (size_t)st.st_size - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) *why = std::string("cannot be read (") + strerror(errno) + ")";
            if (n <= 0) break;
            got += (size_t)n;
        }
        if (buf && got == (size_t)st.st_size) {
            *size = (int)got;
        } else {
            if (why->empty()) *why = "cannot be read (it changed while it was read)";
            free(buf);
            buf = nullptr;
        }
    }
    close(fd);
    return buf;
}

} // namespace

void loadConfig() {
    int size = 0;
    const char* path = filename(configFolder, "vorn", "cfg");
    std::string why;
    unsigned char* buf = read_config_file(path, &size, &why);
    config_rejected = !why.empty();
    if (config_rejected)
        fprintf(stderr, "%s %s; the default settings are used and the file is left as it is\n",
                path, why.c_str());
    if (!buf) {
        config_at_start = config_text();
        return;
    }

    int key_value[6], joy_value[6];
    for (int c = 0; c < 6; c++) {
        key_value[c] = -1;
        joy_value[c] = -1;
    }

    // The bindings: for each control, the first pair of values found (scanning from the
    // start) stops the scan; before that a later line overwrites an earlier one.
    for (int c = 0; c < 6; c++) {
        char key_name[16], joy_name[16];
        snprintf(key_name, sizeof key_name, "k_%s=", file_controls[c].name);
        snprintf(joy_name, sizeof joy_name, "j_%s=", file_controls[c].name);
        int len = (int)strlen(key_name);
        for (int pos = 0; pos <= size - len - 2; pos++) {
            if (starts_with(buf, size, pos, key_name)) {
                unsigned char next = buf[pos + len];
                if (next >= 'a' && next <= 'z')
                    key_value[c] = next;
                else
                    key_value[c] = read_decimal(buf, size, pos + len);
            } else if (starts_with(buf, size, pos, joy_name)) {
                joy_value[c] = read_decimal(buf, size, pos + len);
            }
            if (key_value[c] >= 0 && joy_value[c] >= 0) break;
        }
    }

    // The five plain keys: no early stop, so the last occurrence wins.
    for (int pos = 0; pos <= size - 10; pos++) {
        if (starts_with(buf, size, pos, "mus_volume="))
            music_volume = volume_from_file(read_decimal(buf, size, pos + 11));
        if (starts_with(buf, size, pos, "sfx_volume="))
            sound_volume = volume_from_file(read_decimal(buf, size, pos + 11));
        if (starts_with(buf, size, pos, "gfx_scheme="))
            gfx_scheme = read_decimal(buf, size, pos + 11);
        if (starts_with(buf, size, pos, "last_pw=")) {
            // The four bytes after the '=', whatever they are; the terminating NUL stays.
            for (int k = 0; k < 4; k++) {
                int at = pos + 8 + k;
                last_pw[k] = at < size ? (char)buf[at] : 0;
            }
        }
        if (starts_with(buf, size, pos, "gph_volume="))
            _gph_volume = volume_from_file(read_decimal(buf, size, pos + 11));
    }
    // Only the three themes exist: an unknown theme number from a hand-edited file falls back
    // to the base theme, so the theme loader never sees it.
    if (gfx_scheme < 0 || gfx_scheme > 2) gfx_scheme = 0;

    for (int c = 0; c < 6; c++) {
        int slot = file_controls[c].slot;
        if (joy_value[c] >= 0) joy_buttons[slot] = joy_value[c];
        if (key_value[c] >= 0) key_buttons[slot] = key_value[c];
    }
    free(buf);
    config_at_start = config_text();
}

namespace {

std::string config_text() {
    char text[512];
    int len = snprintf(text, sizeof text,
                       "mus_volume=%d\n"
                       "sfx_volume=%d\n"
                       "gfx_scheme=%d\n"
                       "last_pw=%s\n"
                       "gph_volume=%d\n"
                       "j_pause=%d\n"
                       "j_start=%d\n"
                       "j_up=%d\n"
                       "j_down=%d\n"
                       "j_left=%d\n"
                       "j_right=%d\n",
                       music_volume, sound_volume, gfx_scheme, last_pw, _gph_volume,
                       joy_buttons[SLOT_PAUSE], joy_buttons[SLOT_START], joy_buttons[SLOT_UP],
                       joy_buttons[SLOT_DOWN], joy_buttons[SLOT_LEFT], joy_buttons[SLOT_RIGHT]);
    if (len < 0 || (size_t)len >= sizeof text) return "";
    return std::string(text, (size_t)len);
}

} // namespace

void dumpConfig() {
    const std::string text = config_text();
    if (text.empty()) return;
    const std::string path = filename(configFolder, "vorn", "cfg");
    SaveLock lock(path.c_str());
    if (config_rejected) {
        if (text == config_at_start) return; // the player's file stays as it was found
        if (!keep_aside(path.c_str())) {
            report_save_failure("the settings", path.c_str());
            return;
        }
        config_rejected = false;
    }
    if (write_file_atomic(path.c_str(), text.data(), text.size()) != 0)
        report_save_failure("the settings", path.c_str());
}
