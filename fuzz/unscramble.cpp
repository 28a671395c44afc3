// Any bank file through the unscrambling, with the program's key and with a
// key taken from the input: applied twice it gives back the input.
#include "content/question_content.h"
#include "fuzz_tree.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t keyLength = size == 0 ? 0 : data[0] % 20;
    const std::string key = input.substr(0, keyLength);
    for (const std::string_view k : {atpl::kScrambleKey, std::string_view(key)}) {
        std::string text = input;
        atpl::UnscrambleText(text, k);
        if (text.size() != input.size()) {
            atpl::fuzz::fail("unscrambling changed the length");
        }
        atpl::UnscrambleText(text, k);
        if (text != input) {
            atpl::fuzz::fail("unscrambling twice is not the identity");
        }
    }
    return 0;
}
