#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
  Options options;
  if (const int code = parseOptions(argc, argv, options); code >= 0) return code;
  return run(options);
}
