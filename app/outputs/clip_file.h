#pragma once
// --clip's file: the pictures of a range of passes, each shown for as many
// passes as it stands, encoded as the file's name asks and written whole
// once the range has run, or not at all.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/outputs/clip_encoder.h"

class ClipFile {
 public:
  struct Shape {
    std::string path;
    long from = 0;  // the first pass in the clip
    long to = -1;   // the last; -1: the recording's last
    int scale = 1;  // each pixel a square this many pixels wide
  };
  // `passes`: how many the recording holds (-1 when it cannot be known
  // before it is played, a pipe's). A long clip says on standard error how
  // far it has come.
  ClipFile(Shape shape, long passes);

  // Whether the picture at the end of this pass is one of the clip's.
  bool due(long pass) const { return pass >= shape_.from && (last_ < 0 || pass <= last_); }
  // The picture at the end of pass `pass`, kScreenWidth x kScreenHeight
  // 0xRRGGBB values. false with error() when it cannot be encoded.
  bool take(long pass, std::span<const std::uint32_t> pixels);
  // After the run's `passes` passes: the file written whole, or why not
  // (a range the run never reached: nothing is written).
  bool finish(long passes);
  const std::string& error() const { return error_; }
  // How many pictures, and bytes, the file was written with.
  long pictures() const { return pictures_; }
  std::size_t bytes() const { return bytes_; }

 private:
  bool fail(const std::string& why);

  Shape shape_;
  long last_;   // the last pass in the clip, -1 until known
  long total_;  // the clip's passes, for the progress (-1: not known)
  clip::Format format_;
  std::unique_ptr<clip::Encoder> encoder_;
  std::vector<std::uint32_t> previous_, scaled_;
  long taken_ = 0;     // passes of the clip taken
  long pictures_ = 0;  // different from the one before
  long sayEvery_ = 0;  // passes taken between two progress lines (0: none)
  std::size_t bytes_ = 0;
  std::string error_;
};
