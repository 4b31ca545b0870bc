// glyfor-export-picture FORMAT OUT FAMILY SIZE BACKGROUND: the exports glyfor-letter hands over,
// since they need Qt (the fonts and pictures), reading the rows from standard input as the
// stream in ExportStream.h. Empty FAMILY, SIZE or BACKGROUND keep the default look. Its
// failures go to standard error in the tool's name, since the user ran the tool.
#include <QColor>
#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <string>

#include "ExportStream.h"
#include "RowExport.h"
#include "Text.h"

namespace {

constexpr const char* kProgram = "glyfor-letter";

// The parts are read into a type wider than a byte, so that 300 is refused rather than wrapped to
// 44.
lettering::TRGB ReadColour(std::istream& in) {
    unsigned red = 256, green = 256, blue = 256;
    in >> red >> green >> blue;
    if (!in || red > 255 || green > 255 || blue > 255)
        throw exporting::TExportError("The rows to export came cut short or garbled.");
    return {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
}

// Takes one B record, then R records, then F; another word, or one out of this order, raises the
// error. The exporter is finished at F alone, so input that is cut short does not complete the
// export.
void Export(exporting::TRowExporter& exporter, std::istream& in) {
    const auto fail = [] {
        throw exporting::TExportError("The rows to export came cut short or garbled.");
    };
    std::string word;
    std::string bytes;
    std::vector<lettering::TColourRun> runs;
    lettering::Text text;
    bool begun = false;
    while (in >> word) {
        if (word == "B" && !begun) {
            exporting::TExportShape shape;
            size_t colours = 0;
            if (!(in >> shape.Rows >> shape.Columns >> colours)) fail();
            for (size_t i = 0; i < colours; ++i) shape.Colours.push_back(ReadColour(in));
            exporter.Begin(shape);
            begun = true;
        } else if (word == "R" && begun) {
            size_t length = 0, count = 0;
            if (!(in >> length >> count)) fail();
            runs.clear();
            for (size_t i = 0; i < count; ++i) {
                lettering::TColourRun run;
                if (!(in >> run.Start >> run.Length)) fail();
                run.Color = ReadColour(in);
                runs.push_back(run);
            }
            // The formatted reads leave the line end in the stream; unless it is taken here, it
            // would become the first byte of the text.
            if (in.get() != '\n') fail();
            // The text is read by its length and not by words, which keeps its blanks as they are.
            // The line end after it confirms that the length was right.
            bytes.resize(length);
            if (!in.read(bytes.data(), static_cast<std::streamsize>(length)) || in.get() != '\n')
                fail();
            text = lettering::DecodeUtf8(bytes);
            // Runs count characters, so they are checked against the decoded text. Subtracting
            // instead of adding avoids overflow: for 5 characters, start 3 and length 3 fail
            // because 3 is more than 5 - 3.
            for (const lettering::TColourRun& run : runs)
                if (run.Start > text.size() || run.Length > text.size() - run.Start) fail();
            exporter.Row(text, runs);
        } else if (word == "F" && begun) {
            // Returns at F, so input after it is not looked at.
            exporter.Finish();
            return;
        } else {
            fail();
        }
    }
    // Reached when the input ends before F.
    fail();
}

}  // namespace

int main(int argc, char** argv) {
    // Five arguments are needed even for a default look, since an empty one holds the place of a
    // value not given.
    if (argc != 6) {
        std::fprintf(stderr, "%s: glyfor-export-picture is started by glyfor-letter --export\n",
                     kProgram);
        return 2;
    }
    const std::optional<exporting::TExportFormat> format = exporting::ExportFormatNamed(argv[1]);
    if (!format) {
        std::fprintf(stderr, "%s: --export: unknown format '%s'\n", kProgram, argv[1]);
        return 2;
    }
    // Has to come before the first use of std::cin to have a dependable effect.
    std::ios::sync_with_stdio(false);
    // Qt needs the application object before fonts are used, so it is made ahead of the exporter
    // and outlives it.
    const std::unique_ptr<QGuiApplication> application = exporting::EnsureGuiApplication();
    exporting::TExportLook look;
    if (*argv[3] != '\0') look.FontFamily = QString::fromUtf8(argv[3]);
    if (*argv[4] != '\0') look.FontSize = std::stoi(argv[4]);
    const std::string background = argv[5];
    if (background == "transparent")
        look.Background = QColor(Qt::transparent);
    else if (!background.empty())
        look.Background = QColor(QString::fromStdString(background));
    try {
        const std::unique_ptr<exporting::TRowExporter> exporter =
            exporting::MakeExporter(*format, argv[2], look);
        Export(*exporter, std::cin);
    } catch (const exporting::TExportError& error) {
        // The message goes to the standard error shared with glyfor-letter, which sees exit status
        // 1 and adds no message of its own.
        std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
        return 1;
    }
    return 0;
}
