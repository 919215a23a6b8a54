/* A computation library that someone else put in a folder of his own, beside a
 * link to the program: were it ever loaded, its constructor would run his code.
 * Here that code only leaves a mark, the file named by QV_PLANTED_MARK, for the
 * binding's test to look for. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveMark(void) {
  const char* mark = getenv("QV_PLANTED_MARK");
  if (!mark) return;
  int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
}
