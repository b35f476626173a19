#pragma once
// The key state table: one byte per DirectInput key code, 1 while the key was
// held when the main loop last read the keyboard. Refreshed once per pass.

extern unsigned char keyState[256];
