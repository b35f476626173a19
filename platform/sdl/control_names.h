#pragma once
// Whether a name in the settings is a key or a controller button SDL knows
// (see platform/pure/controls.h for the names).

#include <string>

namespace platform {

// A key: SDL's name of a scancode ("A", "Space", "Left Shift"), any case,
// without a modifier (platform::splitChord takes those off).
bool isKeyName(const std::string& name);
// A controller button, a stick direction ("leftx-" …) or a trigger.
bool isButtonName(const std::string& name);

}  // namespace platform
