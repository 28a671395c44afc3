// Any bytes as a Moodle XML question file: the import either refuses it with a
// source error or gives banks whose questions keep the rules a build holds
// them to and have a background to review, every figure they name among the
// figures as a JFIF JPEG. The same
// bytes as a plain text come back from HTML unchanged (but for CR and NUL,
// which HTML cannot carry).
#include "moodle_import.h"
#include "bank_source.h"
#include "fuzz_tree.h"
#include "html_text.h"
#include "question_rules.h"

#include <cstddef>
#include <cstdint>

namespace {

void checkImport(const atpl::bank::BankImport& imported) {
    const auto& figures = imported.source.figures;
    for (const auto& bank : imported.source.banks) {
        for (const auto& q : bank.questions) {
            if (atpl::bank::levelFault(q.content.level) ||
                atpl::bank::pointsFault(q.content.points) || atpl::bank::correctFault(q.content)) {
                atpl::fuzz::fail("an imported question breaks the build rules");
            }
            if (q.reference.comments.empty()) {
                atpl::fuzz::fail("an imported question has no background to review");
            }
            for (const auto* list : {&q.reference.figures, &q.reference.answerFigures}) {
                for (const auto& name : *list) {
                    if (!name.empty() && !figures.contains(name)) {
                        atpl::fuzz::fail("a question names a figure that was not imported");
                    }
                }
            }
        }
    }
    for (const auto& [name, bytes] : figures) {
        if (bytes.compare(0, 4, "\xFF\xD8\xFF\xE0") != 0) {
            atpl::fuzz::fail("a figure is not a JFIF JPEG");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        checkImport(atpl::bank::importMoodle(bytes, "fuzz.xml"));
    } catch (const atpl::bank::SourceError&) {
    }
    QString text = QString::fromUtf8(bytes);
    text.remove('\r');
    text.remove(QChar(0));
    if (atpl::bank::htmlToText(atpl::bank::textToHtml(text)).text != text) {
        atpl::fuzz::fail("a text written as HTML reads back otherwise");
    }
    return 0;
}
