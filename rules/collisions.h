#pragma once
// The collision passes of a tick. They take no input and return nothing: they
// talk to each other only through the game's fields, above all its working
// values (game.work), which each pass fills and leaves for the next.

struct Game;

// The blue ball against the level blocks: bounces, breaks the breakable ones.
void collideBlueBallWithBlocks(Game& game);
// Every moving ball against the green footholds, which it removes.
void collideBallsWithGreens(Game& game);
// The player against the level blocks, in two stages (the ball box, then each block).
void collidePlayerWithBlocks(Game& game);
// The player against the green footholds.
void collidePlayerWithGreens(Game& game);
// Every moving ball against the visible special blocks.
void collideBallsWithSpecials(Game& game);
// The player against the special blocks; a landing moves the game on a stage.
void collidePlayerWithSpecials(Game& game);
