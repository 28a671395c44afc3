// Any bytes as a data file read field by field: the reader ends, never reads
// outside its bytes, and every field is a piece of the file.
#include "common/field_reader.h"
#include "common/errors.h"
#include "fuzz_tree.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    atpl::FieldReader reader(bytes);
    std::size_t fields = 0;
    std::size_t fieldBytes = 0;
    while (!reader.atEnd()) {
        const std::string field = reader.readField();
        fieldBytes += field.size();
        // Every field but the last consumes at least its delimiter.
        if (++fields > size + 1 || fieldBytes > size) {
            atpl::fuzz::fail("more fields or bytes than the file holds");
        }
    }
    try {
        (void)reader.readField();
        atpl::fuzz::fail("a field was read past the end");
    } catch (const atpl::DataError&) {
    }
    return 0;
}
