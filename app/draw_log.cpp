#include "app/draw_log.h"

namespace {
nlohmann::ordered_json rgb(platform::Colour c) {
  return nlohmann::ordered_json::array({platform::redOf(c), platform::greenOf(c), platform::blueOf(c)});
}
}  // namespace

nlohmann::ordered_json DrawLog::take() {
  nlohmann::ordered_json taken = std::move(draws_);
  draws_ = nlohmann::ordered_json::array();
  return taken;
}

int DrawLog::startKit() {
  fontSize_ = 16;
  fontThickness_ = 6;
  return inner_.startKit();
}

int DrawLog::loadImage(const char* path) {
  const int handle = inner_.loadImage(path);
  if (handle >= 0) {
    std::string name = path;
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
      name.erase(0, slash + 1);
    files_[handle] = name;
  }
  return handle;
}

int DrawLog::drawImage(int x, int y, int handle, int transparent) {
  const auto file = files_.find(handle);
  draws_.push_back({"image", x, y, file == files_.end() ? "" : file->second, transparent});
  return inner_.drawImage(x, y, handle, transparent);
}

int DrawLog::fillBox(int x1, int y1, int x2, int y2, platform::Colour colour, int filled) {
  draws_.push_back({"box", x1, y1, x2, y2, rgb(colour), filled});
  return inner_.fillBox(x1, y1, x2, y2, colour, filled);
}

int DrawLog::drawText(int x, int y, const char* text, platform::Colour colour, platform::Colour edge) {
  draws_.push_back({"text", x, y, text, rgb(colour), fontSize_, fontThickness_});
  return inner_.drawText(x, y, text, colour, edge);
}

int DrawLog::setFontSize(int size) {
  fontSize_ = size;
  return inner_.setFontSize(size);
}

int DrawLog::setFontThickness(int thickness) {
  fontThickness_ = thickness;
  return inner_.setFontThickness(thickness);
}
