#include "widgets/utility/display_fit.h"

#include <algorithm>

namespace displayfit {

Fit fit(const QString& value, int available, int largest, int floor, const Measure& widthAt)
{
    const int smallest = std::min(floor, largest);
    for (int size = largest; size >= smallest; --size) {
        if (widthAt(size, value) <= available)
            return {size, value, false};
    }
    // The longest start of the value that fits with the ellipsis after it; at least one character, so the
    // display never shows a bare ellipsis.
    const QString ellipsis(QChar(0x2026));
    int low = 1;
    int high = static_cast<int>(value.size()) - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (widthAt(smallest, value.left(middle) + ellipsis) <= available)
            low = middle;
        else
            high = middle - 1;
    }
    return {smallest, value.left(std::max(1, low)) + ellipsis, true};
}

} // namespace displayfit
