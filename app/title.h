#pragma once

// Draws the title screen and leaves the default font at size 16, thickness 2.
void drawTitle();
