#include <fcntl.h>
#include <unistd.h>

#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
  // A closed standard stream is taken by a placeholder that refuses writes, so
  // that no output file opened later lands on descriptor 1 or 2 and a trace
  // to "-" fails (and is reported) instead of writing into another file.
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", O_RDONLY) != fd) return 2;
  Options options;
  if (const int code = parseOptions(argc, argv, options); code >= 0) return code;
  return run(options);
}
