#pragma once

namespace quenmark {

class GridModel;

// Lays a grid whose texts wrap at words out in `width` pixels: each column gets
// at least the room of its widest word, the rest in proportion to what more it
// needs to show its texts on one line (all of them once there is room), and
// each row is made as high as its texts, wrapped at those widths, need (never
// lower than it was). Without text metrics the grid is left as it is.
void FitWrappedTextsToWidth(GridModel& grid, int width);

} // namespace quenmark
