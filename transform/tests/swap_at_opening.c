/* Another program's move, made at the one moment a test asks for: loaded into
 * a program under test (LD_PRELOAD), it exchanges the folders QV_SWAP_A and
 * QV_SWAP_B in one step just before the program's QV_SWAP_AT-th opening of a
 * file named QV_SWAP_NAME (alone or at the end of a path), whichever way the
 * program opens it. Nothing else changes what the program does. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int seen;

static void BeforeOpening(const char* path) {
  const char* name = getenv("QV_SWAP_NAME");
  const char* at = getenv("QV_SWAP_AT");
  if (!name || !at || !path) return;
  const char* slash = strrchr(path, '/');
  if (strcmp(slash ? slash + 1 : path, name) != 0 || ++seen != atoi(at)) return;
  /* A swap that cannot be made must not pass for one that was. */
  if (renameat2(AT_FDCWD, getenv("QV_SWAP_A"), AT_FDCWD, getenv("QV_SWAP_B"), RENAME_EXCHANGE) != 0) abort();
}

/* The mode, where the flags say one follows. */
#define MODE_OF(flags, mode)                         \
  do {                                               \
    va_list ap;                                      \
    va_start(ap, flags);                             \
    if ((flags) & (O_CREAT | O_TMPFILE)) mode = va_arg(ap, mode_t); \
    va_end(ap);                                      \
  } while (0)

#define PASS_ON(name, params, args)                                 \
  int name params {                                                 \
    mode_t mode = 0;                                                \
    MODE_OF(flags, mode);                                           \
    BeforeOpening(path);                                            \
    static int (*next) params;                                      \
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, #name);            \
    return next args;                                               \
  }

PASS_ON(open, (const char* path, int flags, ...), (path, flags, mode))
PASS_ON(open64, (const char* path, int flags, ...), (path, flags, mode))
PASS_ON(openat, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))
PASS_ON(openat64, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))
