// Stored settings read as another type than they were written (what a damaged or edited store holds).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/SettingsValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::SettingsValue text = std::string(reinterpret_cast<const char*>(data), size);
    engine::toBool(text);
    engine::toInteger(text);
    engine::toFloat(text);
    engine::toDouble(text);
    engine::toText(text);
    if (size >= sizeof(double)) {
        double d;
        __builtin_memcpy(&d, data, sizeof d);
        const engine::SettingsValue real = d;
        engine::toBool(real);
        engine::toInteger(real);
        engine::toFloat(real);
        engine::toText(real);
    }
    return 0;
}
