#pragma once
// Screenshots: the picture on a renderer's target read back and made a PNG
// in memory, so that a file is written whole or not at all. The host draws
// the picture on the target before it asks.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace platform {

// The 640x480 picture, row by row, as 0xRRGGBB values; empty when SDL
// cannot read it back.
std::vector<std::uint32_t> readPicture(SDL_Renderer* renderer);

// The picture as the bytes of a PNG file. false + message on failure.
bool pictureAsPng(SDL_Renderer* renderer, std::string& png, std::string& error);

// The same PNG written to `path`, whole or not at all. false + a message
// that names the file on failure.
bool savePictureAs(SDL_Renderer* renderer, const std::string& path, std::string& error);

// The screenshot key's: the picture in a fresh file of the screenshot
// folder, and on standard error where it went or why it did not.
void saveKeyScreenshot(SDL_Renderer* renderer);

}  // namespace platform
