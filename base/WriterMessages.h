// The font writers' failures as the windows show them: in the language of the message texts.
#pragma once

#include <QString>

#include "SafeSave.h"
#include "WriterError.h"

struct TMessageTexts;

// A refusal worded from its values, or the file that cannot be written and why.
QString WriterFailureText(const TMessageTexts& texts, const lettering::TWriterError& error);
// A file the output is saved or exported to that cannot be written, and why.
QString SaveFailureText(const TMessageTexts& texts, const QString& fileName,
                        const lettering::TSaveError& error);
