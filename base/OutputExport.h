// Exporting the output as a picture (PNG, SVG, PDF) or a document (HTML, terminal colours, text,
// RTF): its rows are read one by one from the output document, with their colours as the output
// shows them, and handed to the format's exporter, which writes them through the checked save
// routine as they come. It runs on whichever thread holds the document (a snapshot on a worker).
#pragma once

#include <QColor>
#include <QString>

#include "OutputDocument.h"
#include "RowExport.h"

// Hands the output's rows to the exporter: Begin with the shape of the rows, then every row with
// runs that cover it (characters the output shows without a colour of their own take foreground;
// a row without any colour goes without runs), then Finish. A final empty row is the last line's
// break and no row. False, the exporter not finished, when progress stopped it. Raises the
// exporter's TExportError.
bool ExportOutputRows(const TOutputDocument& output, exporting::TRowExporter& exporter,
                      const QColor& foreground, const TRowProgress& progress = {});

// Writes the output to the file in the format: false when progress stopped it, and then an
// existing file is left as it was. Raises TExportError saying why the file cannot be made.
bool ExportOutput(const TOutputDocument& output, const QString& fileName,
                  exporting::TExportFormat format, const exporting::TExportLook& look,
                  const TRowProgress& progress = {});
