// Numbers as the game files write them: a parameter value at each difficulty
// level, and the strict readers behind it; what they take must survive the
// way back through text.
#include "FuzzCommon.h"

#include "model/const_vrnkEditor.h"
#include "platform/numText.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::AsText(data, size);
    for (std::uint8_t level = 0; level < 4; ++level) {
        try {
            ValueToFloat(text, 1.5, level);
        } catch (const EConvertError&) {
        }
    }
    for (char separator : {'.', ','}) {
        const auto value = TextToFloat(text, separator);
        if (value && std::isfinite(*value) && !TextToFloat(FloatToText(*value, separator), separator))
            __builtin_trap();
    }
    if (const auto whole = TextToInt(text); whole && TextToInt(IntToText(*whole)) != whole)
        __builtin_trap();
    return 0;
}
