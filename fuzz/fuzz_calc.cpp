// Feeds arbitrary text to the calculator's evaluator, or (after a leading 0x01 byte) arbitrary key presses to
// its key handling. Besides crashes, hangs and sanitizer reports it checks that every finite result reads
// back as itself, since a result becomes the next input.
#include "widgets/utility/calc_evaluator.h"
#include "widgets/utility/calculator_engine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
const char* const kKeys[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "+", "-", "*", "/", "=", "C", "CE"};

void pressKeys(const std::uint8_t* data, std::size_t size)
{
    CalculatorEngine engine;
    for (std::size_t i = 0; i < size; ++i)
        engine.on_button_click(kKeys[data[i] % (sizeof kKeys / sizeof kKeys[0])]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0 && data[0] == 0x01) {
        pressKeys(data + 1, size - 1);
        return 0;
    }
    const std::string expression(reinterpret_cast<const char*>(data), size);
    const auto value = calc::evaluate(expression);
    if (value && *value != "inf" && *value != "-inf") {
        const auto again = calc::evaluate(*value);
        if (!again || *again != *value)
            __builtin_trap();
    }
    return 0;
}
