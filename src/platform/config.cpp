// Configuration file. (Stand-in: being written.)
#include "platform/config.h"

const char* configFolder = nullptr;
char fname_buf[1024];
void getConfigFolder() {}
void loadConfig() {}
void dumpConfig() {}
const char* filename(const char*, const char* name, const char*) { return name; }
unsigned char* loadBINFile(const char*, int*) { return nullptr; }
long binfilesize(FILE*) { return 0; }
int write_file_atomic(const char*, const void*, size_t) { return -1; }
