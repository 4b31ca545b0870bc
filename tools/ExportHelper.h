// Exports from the command line through glyfor-export-picture, a helper that links Qt: the tool
// itself stays static and free of Qt, so that starting it costs no more than lettering needs,
// and only an export pays for loading Qt. The rows and colour runs go to the helper's standard
// input as they are made (the stream ExportStream.h describes).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "RowExporter.h"

namespace exporting {

// How the export looks, as the command line gave it (nothing: the helper's default).
struct TExportLookOptions {
    std::optional<std::string> FontFamily;
    std::optional<int> FontSize;
    std::optional<std::string> Background;  // #RRGGBB or "transparent"
};

inline constexpr const char* kExportHelperName = "glyfor-export-picture";

// Starts the helper, found beside this executable first and then in the installed program's
// library folder; raises TExportError naming where it looked when it cannot be started. A
// failure the helper reports itself (on the shared standard error) raises TExportError with an
// empty message.
std::unique_ptr<TRowExporter> StartExportHelper(TExportFormat format, const std::string& fileName,
                                                const TExportLookOptions& look);

}  // namespace exporting
