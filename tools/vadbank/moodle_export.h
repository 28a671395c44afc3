// Question banks as a Moodle XML question file: a category per bank, a
// multiple-choice question per bank question, its figures embedded.
#pragma once

#include "bank_source.h"

#include <QByteArray>

namespace atpl::bank {

/// Every bank as a category "$course$/top/<bank>", every question as a
/// single-answer multichoice question named "<bank> <number>" with its number
/// as idnumber, its level, points and area as the tags "level:", "points:" and
/// "area:", its points as defaultgrade and its background as general feedback.
/// Question figures are embedded in the question text, answer figures in the
/// general feedback (shown after answering, so they do not give the key
/// away), as JPEG files the texts show with <img>.
QByteArray exportMoodle(const BankSource& source);

} // namespace atpl::bank
