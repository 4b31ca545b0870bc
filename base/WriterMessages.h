// The failures of the writers, the exporters and the settings file as the windows show them: in
// the language of the message texts.
#pragma once

#include <QString>

#include "RowExporter.h"
#include "SafeSave.h"
#include "WriterError.h"

struct TMessageTexts;

// A refusal worded from its values, or the file that cannot be written and why.
QString WriterFailureText(const TMessageTexts& texts, const lettering::TWriterError& error);
// A file the output is saved or exported to that cannot be written, and why.
QString SaveFailureText(const TMessageTexts& texts, const QString& fileName,
                        const lettering::TSaveError& error);
// An export to the file that failed: a file that cannot be written as SaveFailureText says it, a
// picture too large with its size and the limits, anything else in the exporter's words.
QString ExportFailureText(const TMessageTexts& texts, const QString& fileName,
                          const exporting::TExportError& error);
// The settings file that cannot be written, and why.
QString SettingsSaveFailureText(const TMessageTexts& texts, const QString& fileName,
                                const lettering::TSaveError& error);
