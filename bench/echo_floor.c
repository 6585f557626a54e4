/* The floor of the terminal benchmarks: a raw-mode program that echoes each byte it reads and
 * does nothing else. Its first frame is one clear-screen; Ctrl+Q (or end of input) ends it. */
#include <termios.h>
#include <unistd.h>

int main(void) {
  struct termios saved, raw;
  if (tcgetattr(0, &saved) != 0) return 1;
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  if (write(1, "\033[H\033[2J", 7) != 7) return 1;
  char buf[4096];
  for (;;) {
    ssize_t n = read(0, buf, sizeof buf);
    if (n <= 0 || (n == 1 && buf[0] == 0x11)) break;
    if (write(1, buf, (size_t)n) != n) break;
  }
  tcsetattr(0, TCSANOW, &saved);
  return 0;
}
