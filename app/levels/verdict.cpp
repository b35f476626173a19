/*
 * Judges a replay in two steps: it looks for one reason to refuse, then words the answer from it.
 * The digest of the level at hand serves both the comparison with the recording's header and the
 * table offered at the end. The replay's splits close the verdict line either way.
 */
#include "app/levels/verdict.h"

#include "app/levels/level_file.h"
#include "app/practice/overlay.h"
#include "app/scripts/script.h"
#include "platform/os/file_bytes.h"
#include "platform/pure/fingerprint.h"
#include "platform/pure/quote.h"

namespace verdict {

namespace {

// "loads 2, rewinds 1": the tools the header counts, or "".
std::string toolsUsed(const PracticeCounts& used) {
  std::string tools;
  for (const PracticeCountField& field : kPracticeCountFields)
    if (used.*field.count > 0)
      tools +=
          (tools.empty() ? "" : ", ") + std::string(field.word) + " " + std::to_string(used.*field.count);
  return tools;
}

}  // namespace

Verdict judge(const Replayed& replayed, const Level& level, bool ownLevel) {
  const std::string digest = level_file::digestOf(level);
  const std::string shown = quote::path(replayed.recording);
  const std::string tools = toolsUsed(replayed.used);
  std::string why;
  // The first test that fails gives the only reason, so a recording of another level is not also
  // blamed for its tools. A recording without a header names no level and skips this test. The
  // last test makes sure that `total` holds a value wherever `why` stays empty, which the
  // dereferences below need.
  if (replayed.recordedLevel && *replayed.recordedLevel != (ownLevel ? digest : ""))
    why = "it was recorded on another level (digest " +
          (replayed.recordedLevel->empty() ? level_file::digestOf(originalLevel()) + ", the original"
                                           : *replayed.recordedLevel) +
          ") than this one (" + digest + ")";
  else if (!tools.empty())
    why = "practice tools shaped it (" + tools + ")";
  else if (!replayed.total)
    why = "it does not reach the goal (" + std::to_string(replayed.passes) + " passes played)";
  if (!why.empty())
    return {false, shown + ": not a clean clear of " + quote::quoted(level.name) + ": " + why + "\n" +
                       replayed.splits};

  Verdict verdict{true, shown + ": cleared " + quote::quoted(level.name) + " in " +
                            overlay::clockText(*replayed.total) + " (" + std::to_string(*replayed.total) +
                            " passes), no practice tool used\n" + replayed.splits};
  platform::FileBytes bytes;
  std::string error;
  // The fingerprint needs the recording's bytes; if they cannot be read, the verdict stays clean
  // and only the table is left out.
  if (ownLevel && platform::readFileBytes(replayed.recording, script::kMaxBytes, bytes, error))
    verdict.text +=
        "To say so in the level's file, add:\n[verified]\npasses = " + std::to_string(*replayed.total) +
        "\nrecording = \"" + fingerprint::of(std::string_view(bytes.data.get(), bytes.size)) +
        "\"\nlevel = \"" + digest + "\"\n";
  return verdict;
}

}  // namespace verdict
