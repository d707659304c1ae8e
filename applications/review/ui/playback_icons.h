#pragma once

#include <QIcon>

namespace review {

enum class PlaybackIcon
{
    Play,
    Stop,
    Next,
    Previous,
    Faster,
    Slower,
};

// The pictogram of a playback button, drawn square at `size` pixels.
QIcon MakePlaybackIcon(PlaybackIcon kind, int size);

} // namespace review
