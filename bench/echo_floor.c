/* The floor of the terminal benchmarks: a raw-mode program that echoes each byte it reads and
 * does nothing else. Its first frame is one clear-screen; Ctrl+Q (or end of input) ends it.
 * Built with -DWAIT_IN_POLL it first waits in poll() on the terminal and a pipe, as a program
 * that also waits for timers and resizes must: the floor of such a program. */
#include <poll.h>
#include <termios.h>
#include <unistd.h>

int main(void) {
  struct termios saved, raw;
  if (tcgetattr(0, &saved) != 0) return 1;
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
#ifdef WAIT_IN_POLL
  int wake[2];
  if (pipe(wake) != 0) return 1;
#endif
  if (write(1, "\033[H\033[2J", 7) != 7) return 1;
  char buf[4096];
  for (;;) {
#ifdef WAIT_IN_POLL
    struct pollfd fds[2] = {{0, POLLIN, 0}, {wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) break;
#endif
    ssize_t n = read(0, buf, sizeof buf);
    if (n <= 0 || (n == 1 && buf[0] == 0x11)) break;
    if (write(1, buf, (size_t)n) != n) break;
  }
  tcsetattr(0, TCSANOW, &saved);
  return 0;
}
