// The font writers' failures as the windows show them: in the language of the message texts.
#pragma once

#include <QString>

#include "WriterError.h"

struct TMessageTexts;

// A refusal worded from its values, or the file that cannot be written and why.
QString WriterFailureText(const TMessageTexts& texts, const lettering::TWriterError& error);
