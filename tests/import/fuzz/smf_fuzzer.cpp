// Arbitrary bytes as a Standard MIDI File: the reader reads them or refuses them with a
// reason, within its budget, and what it reads holds together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import/smf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sorvane::import;
    try {
        const SmfFile file = read_smf(std::string_view(reinterpret_cast<const char*>(data), size),
                                      SmfBudget{1 << 20, 100000, 20000});
        for (const SmfNote& note : file.notes) {
            if (note.off < note.on || note.pitch > 127 || note.channel > 15) {
                std::abort();
            }
        }
    } catch (const SmfError&) {
        // refused with a reason
    }
    return 0;
}
