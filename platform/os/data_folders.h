#pragma once
// Where the program's own data (画像/, the window icon) may be, wherever it
// was built or installed.

#include <string>
#include <vector>

namespace platform {

// The folders to look in, in order, absolute and without repeats: the
// executable's own folder (the build puts 画像/ there), the installed data
// folder reached from the executable's place (so an installation moved or
// unpacked under another prefix as a whole still finds its data), and the
// data folder the build was configured to install to.
std::vector<std::string> dataFolders();

}  // namespace platform
