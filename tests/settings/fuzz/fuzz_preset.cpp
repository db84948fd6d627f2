// libFuzzer target: any bytes as a preset either set the parameters or fail
// with PresetError, leaving them as they were; the message is one short line.
// A preset that was taken writes back a text that gives the same parameters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/preset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qv::VectorizeParams p;
    const std::string before = qv::preset_text(p);
    try {
        qv::apply_preset_text(text, p);
    } catch (const qv::PresetError& e) {
        const std::string_view why = e.what();
        if (qv::preset_text(p) != before) std::abort();  // changed anyway
        if (why.empty() || why.size() > 400 || why.find('\n') != std::string_view::npos)
            std::abort();
        return 0;
    }
    const std::string after = qv::preset_text(p);
    qv::VectorizeParams again;
    qv::apply_preset_text(after, again);  // throws (and stops the run) when refused
    if (qv::preset_text(again) != after) std::abort();
    return 0;
}
