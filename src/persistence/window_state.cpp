#include "persistence/window_state.h"

#include "persistence/board_file.h"

namespace windowstate {

Record toDocument(const WindowState& state)
{
    Record doc = Record::object();
    doc["geometry"] = boardfile::rectToRecord(state.geometry);
    doc["opacidad"] = state.opacidad;
    doc["color_hue"] = state.color_hue;
    doc["transparent_mode"] = state.transparent_mode;
    return doc;
}

ReadState fromDocument(const Record& document)
{
    if (!document.is_object())
        throw RecordError("the window state is not an object");
    ReadState state;
    state.transparent_mode = rec::optionalBool(document, "transparent_mode").value_or(false);
    if (rec::has(document, "geometry") && document["geometry"].is_object()) {
        const Record& g = document["geometry"];
        state.geometry = QRect(rec::optionalInt(g, "x").value_or(100), rec::optionalInt(g, "y").value_or(100),
                               rec::optionalInt(g, "w").value_or(800), rec::optionalInt(g, "h").value_or(600));
    }
    state.opacidad = rec::optionalInt(document, "opacidad");
    state.color_hue = rec::optionalInt(document, "color_hue");
    return state;
}

} // namespace windowstate
