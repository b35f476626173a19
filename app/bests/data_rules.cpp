#include "app/bests/data_rules.h"

#include <algorithm>
#include <set>

#include "app/bests/bests_file.h"
#include "app/bests/history.h"
#include "app/bests/player_data.h"
#include "app/practice/lasting_slots.h"
#include "platform/pure/quote.h"

namespace data_rules {

namespace {

std::string_view nameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The file kept whole by its name: the newer write, this writer's, wins
// (or the other's, where this writer did not change it); the other's, which
// this writer never read, is put aside rather than lost.
Outcome newerWins(const std::vector<std::string>& paths, const std::vector<Sides>& files) {
  Outcome out;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Sides& file = files[i];
    if (file.mine == file.base) {
      out.kept.push_back(file.stored);
      continue;
    }
    out.kept.push_back(file.mine);
    if (file.stored && file.stored != file.base && file.stored != file.mine)
      out.aside.push_back({i, *file.stored, quote::path(paths[i]) + ", as another tab wrote it meanwhile",
                           "this tab's, written later, is kept"});
  }
  return out;
}

// bests.json and best-run.txt, the best run's recording, which bests.json
// names: merged as one, by the bests' own rule. A side that cannot be
// merged (damaged) loses whole to the other, and what of it was new is put
// aside; one of a newer nupureo is left as it is, as the desktop's store
// leaves it.
Outcome mergeBests(const std::vector<std::string>& paths, const std::vector<Sides>& files) {
  const Sides& bests = files[0];
  const Sides& recording = files[1];
  player_data::BestsFile stored, mine;
  const std::string storedProblem = bests.stored ? player_data::parseBests(*bests.stored, stored) : "";
  const std::string mineProblem = bests.mine ? player_data::parseBests(*bests.mine, mine) : "";
  Outcome out;
  if (stored.newerFormat) {
    out.kept = {bests.stored, recording.stored};
    out.said.push_back(quote::path(paths[0]) + ", as another tab kept it, is of a newer nupureo (format " +
                       std::to_string(*stored.newerFormat) + "; this one reads format " +
                       std::to_string(player_data::kFormat) +
                       ") and is left as it is: this tab's personal bests are not kept");
    return out;
  }
  if (mine.newerFormat) return newerWins(paths, files);

  // One side whole; the other's versions that the winner never had, aside.
  const auto wholly = [&](bool mineWins, const std::string& cause, const std::string& after) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      const Sides& file = files[i];
      out.kept.push_back(mineWins ? file.mine : file.stored);
      const Version& lost = mineWins ? file.stored : file.mine;
      if (!lost || lost == out.kept.back() || lost == file.base) continue;
      const std::string what = i == 0     ? cause
                               : mineWins ? ", as another tab kept it with that bests.json"
                                          : ", written with that bests.json";
      out.aside.push_back({i, *lost, quote::path(paths[i]) + what, after});
    }
    return out;
  };
  if (!storedProblem.empty())
    return wholly(true, ", as another tab kept it, " + storedProblem, "this tab's personal bests are kept");
  if (!mineProblem.empty())
    return wholly(false, " " + mineProblem, "the personal bests another tab kept stay");

  // Both are bests: the better of each, and the best run's recording with it.
  player_data::Bests kept = stored.bests;
  const bool mineRecording = player_data::improve(kept, mine.bests).total;
  out.kept.resize(2);
  out.kept[1] = mineRecording ? recording.mine : recording.stored;
  if (mineRecording && kept == mine.bests)
    out.kept[0] = bests.mine;
  else if (!mineRecording && kept == stored.bests)
    out.kept[0] = bests.stored;
  else
    out.kept[0] = player_data::bestsText(kept, mineRecording ? mine.recording : stored.recording);
  return out;
}

// history.json: each writer's attempts count, so the counts add what each
// added since the base, the runs listed are the other's and this writer's
// new ones, by date, and each stage's best alone is the better. A damaged
// side loses whole to the other, as the bests' does; a newer nupureo's is
// left as it is.
Outcome mergeHistory(const std::vector<std::string>& paths, const std::vector<Sides>& files) {
  const Sides& file = files[0];
  using player_data::History;
  History base, stored, mine;
  std::optional<std::int64_t> baseNewer, storedNewer, mineNewer;
  const std::string storedProblem =
      file.stored ? player_data::parseHistory(*file.stored, stored, storedNewer) : "";
  const std::string mineProblem = file.mine ? player_data::parseHistory(*file.mine, mine, mineNewer) : "";
  // A base that cannot be read counts as none: what this writer has is all its own.
  if (!file.base || !player_data::parseHistory(*file.base, base, baseNewer).empty() || baseNewer) base = {};
  Outcome out;
  if (storedNewer) {
    out.kept = {file.stored};
    out.said.push_back(quote::path(paths[0]) + ", as another tab kept it, is of a newer nupureo (format " +
                       std::to_string(*storedNewer) +
                       ") and is left as it is: this tab's attempts are not kept");
    return out;
  }
  if (mineNewer || !storedProblem.empty()) return newerWins(paths, files);
  if (!mineProblem.empty()) {
    out.kept = {file.stored};
    out.aside.push_back(
        {0, *file.mine, quote::path(paths[0]) + " " + mineProblem, "the attempts another tab kept stay"});
    return out;
  }
  const auto added = [](long now, long before) { return std::max(0L, now - before); };
  History kept = stored;
  kept.attempts += added(mine.attempts, base.attempts);
  kept.finished += added(mine.finished, base.finished);
  for (std::size_t i = 0; i < kept.stageAttempts.size(); ++i) {
    kept.stageAttempts[i] += added(mine.stageAttempts[i], base.stageAttempts[i]);
    if (mine.stageBests[i] && (!kept.stageBests[i] || *mine.stageBests[i] < *kept.stageBests[i]))
      kept.stageBests[i] = mine.stageBests[i];
  }
  // This writer's runs that its base did not list: both list them oldest
  // first, the base's that this writer still lists in the same order.
  auto next = base.runs.begin();
  for (const player_data::Attempt& run : mine.runs) {
    const auto seen = std::find(next, base.runs.end(), run);
    if (seen != base.runs.end())
      next = seen + 1;
    else
      kept.runs.push_back(run);
  }
  std::stable_sort(
      kept.runs.begin(), kept.runs.end(),
      [](const player_data::Attempt& a, const player_data::Attempt& b) { return a.date < b.date; });
  if (kept.runs.size() > player_data::kMostRuns)
    kept.runs.erase(kept.runs.begin(), kept.runs.end() - static_cast<std::ptrdiff_t>(player_data::kMostRuns));
  out.kept = {player_data::historyText(kept)};
  return out;
}

}  // namespace

const std::vector<Rule>& rules() {
  static const std::vector<Rule> table = {
      // A personal best keeps the better time and its recording; each best
      // segment, the better.
      {{player_data::kBestsName, player_data::kRecordingName}, mergeBests},
      // The practice's four save states, saved as one.
      {{lasting_slots::kFileName}, newerWins},
      // Every attempt of every tab counted and listed.
      {{player_data::kHistoryName}, mergeHistory},
  };
  return table;
}

const Rule& everyOther() {
  // A level, its recovery file, a file put aside.
  static const Rule rule{{}, newerWins};
  return rule;
}

namespace {

const Rule* rowOf(std::string_view name) {
  for (const Rule& rule : rules())
    if (std::find(rule.names.begin(), rule.names.end(), name) != rule.names.end()) return &rule;
  return nullptr;
}

}  // namespace

std::vector<std::string> groupOf(const std::string& path) {
  const Rule* rule = rowOf(nameOf(path));
  if (rule == nullptr) return {path};
  const std::string folder = path.substr(0, path.size() - nameOf(path).size());
  std::vector<std::string> group;
  for (const std::string_view name : rule->names) group.push_back(folder + std::string(name));
  return group;
}

Merged merge(const std::vector<std::string>& paths, const std::vector<Sides>& files,
             const std::function<bool(const std::string&)>& taken) {
  Merged merged;
  const bool untouchedElsewhere =
      std::all_of(files.begin(), files.end(), [](const Sides& f) { return f.stored == f.base; });
  const bool alike =
      std::all_of(files.begin(), files.end(), [](const Sides& f) { return f.stored == f.mine; });
  if (paths.empty() || untouchedElsewhere || alike) {
    for (const Sides& file : files) merged.kept.push_back(file.mine);
    return merged;
  }
  const Rule* row = rowOf(nameOf(paths[0]));
  Outcome outcome = (row != nullptr ? *row : everyOther()).merge(paths, files);
  merged.kept = std::move(outcome.kept);
  std::set<std::string> named;
  for (SetAside& aside : outcome.aside) {
    std::string name;
    for (int n = 1; n <= player_data::kAsideNames && name.empty(); ++n) {
      const std::string candidate = player_data::asideName(paths[aside.file], n);
      if (!taken(candidate) && !named.contains(candidate)) name = candidate;
    }
    if (name.empty()) {
      merged.said.push_back(aside.before + ": cannot be put aside (every name up to " +
                            quote::path(player_data::asideName(paths[aside.file], player_data::kAsideNames)) +
                            " is taken) and is lost");
      continue;
    }
    named.insert(name);
    merged.said.push_back(aside.before + ": put aside as " + quote::path(name) +
                          (aside.after.empty() ? "" : "; " + aside.after));
    merged.aside.push_back({name, std::move(aside.bytes)});
  }
  for (std::string& line : outcome.said) merged.said.push_back(std::move(line));
  return merged;
}

}  // namespace data_rules
