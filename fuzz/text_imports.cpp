// Any bytes as a GIFT or an Aiken question file (the target's name says
// which): the import either refuses it with a source error or gives banks
// whose questions keep the rules a build holds them to.
#include "text_imports.h"
#include "bank_source.h"
#include "fuzz_tree.h"
#include "question_rules.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
#ifdef ATPL_FUZZ_AIKEN
        const auto imported = atpl::bank::importAiken(bytes, "fuzz.txt");
#else
        const auto imported = atpl::bank::importGift(bytes, "fuzz.gift");
#endif
        for (const auto& bank : imported.source.banks) {
            for (const auto& q : bank.questions) {
                if (atpl::bank::levelFault(q.content.level) ||
                    atpl::bank::pointsFault(q.content.points) ||
                    atpl::bank::correctFault(q.content) || q.reference.comments.empty() ||
                    q.content.text.empty()) {
                    atpl::fuzz::fail("an imported question breaks the build rules");
                }
            }
        }
    } catch (const atpl::bank::SourceError&) {
    }
    return 0;
}
