#pragma once

#include "persistence/record.h"

#include <QRect>
#include <optional>

// The window state file: work area, corner-dot opacity, hue and transparency, kept apart from the board file.
namespace windowstate {

struct WindowState {
    QRect geometry;
    int opacidad = 255;
    int color_hue = 0;
    bool transparent_mode = false;
};

Record toDocument(const WindowState& state);

// What a window state document holds; absent or unreadable keys stay empty. Missing members of "geometry" take
// the defaults 100, 100, 800, 600. Throws RecordError only when the document is not an object.
struct ReadState {
    std::optional<QRect> geometry;
    std::optional<int> opacidad;
    std::optional<int> color_hue;
    bool transparent_mode = false;
};
ReadState fromDocument(const Record& document);

} // namespace windowstate
