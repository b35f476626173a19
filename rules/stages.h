#pragma once
// What a landing on the start block and on the relay block does to the game:
// the stage changes, as collidePlayerWithSpecials makes them. The editor's
// test-play starts a stage with them, so that a stage begun there is the
// stage play begins.

struct Game;

// Stage 1's blocks go, the others are shown, the relay block and the blue ball appear.
void openStage2(Game& game);
// The goal appears, the start block and every level block go, the red balls
// wake with the level's speed (unless a landing woke them already), the blue
// ball stops.
void openStage3(Game& game);
