// Whole programs run as children whose peak memory is read back: the high-water mark of their
// resident memory, from the kernel's own count (getrusage of the child through time(1), or
// VmHWM while it runs).
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Address sanitizer builds keep freed memory in quarantine, so their peaks say nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeaksMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPeaksMeaningful = false;
#else
constexpr bool kPeaksMeaningful = true;
#endif
#else
constexpr bool kPeaksMeaningful = true;
#endif

struct MeasuredRun {
  int status = -1;     // the exit status; -1 when a signal ended it
  long peakKb = 0;     // resident memory at its highest
};

// argv[0] is the program's path. Runs in dir with standard input from inputPath and standard
// output and error to /dev/null.
MeasuredRun runMeasured(const std::vector<std::string>& argv, const std::string& dir,
                        const std::string& inputPath);

// Runs with standard input an endless repetition of line for the given time, then gives the peak
// so far and ends the program.
long peakWhileFedEndlessly(const std::vector<std::string>& argv, const std::string& dir,
                           const std::string& line, int milliseconds);

}  // namespace testing_support
