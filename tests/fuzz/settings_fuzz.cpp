// libFuzzer entry: any bytes as a settings file.
#include "settings_properties.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fault = quillane::fuzz::CheckSettingsBytes(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "settings property broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
