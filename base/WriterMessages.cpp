/*
 * Turns the exceptions of the writers, the exporter and the safe save into sentences built from
 * the translated texts. Each function picks a wording by the kind of failure, collects the values
 * for its placeholders and fills them in. Failures to save share one path, so the reason reads the
 * same whether a font, an output file or the settings were being written.
 */
#include "WriterMessages.h"

#include <QFile>
#include <QStringList>

#include "AppContext.h"

QString WriterFailureText(const TMessageTexts& texts, const lettering::TWriterError& error) {
    using lettering::TWriterFailure;
    if (error.Failure() == TWriterFailure::CannotWrite) {
        // For this failure the error's subject is the file name, in the file system's encoding,
        // and its detail is in the local encoding. The arguments of a refusal, further down, are
        // UTF-8.
        const QString reason = SaveReasonText(texts, error.SaveFailure(), error.ErrorCode(),
                                              QString::fromLocal8Bit(error.Detail()));
        return FillPlaceholders(texts.FCannotWriteFont,
                                {QFile::decodeName(error.Subject().c_str()), reason});
    }
    QStringList values;
    // The field's name goes first when there is one, which moves the arguments back: with a field
    // and one argument, the argument is the second value. The translated wordings have to count
    // their placeholders the same way.
    if (const auto field = error.Field()) values << texts.FFontFields.value(int(*field));
    for (const std::string& argument : error.Arguments()) values << QString::fromUtf8(argument);
    // Filled in two steps: the refusal gets its own values first, and the whole sentence then
    // becomes the single value of the wording for the font format.
    const QString refusal =
        FillPlaceholders(texts.FWriterRefusals.value(int(error.Refusal())), values);
    return FillPlaceholders(error.Failure() == TWriterFailure::FigFontRefused
                                ? texts.FFigFontRefused
                                : texts.FXmlFontRefused,
                            {refusal});
}

namespace {

// The file and why it cannot be saved, in the wording given.
QString CannotSaveText(const TMessageTexts& texts, const QString& wording, const QString& fileName,
                       const lettering::TSaveError& error) {
    const QString reason = SaveReasonText(texts, error.Failure(), error.ErrorCode(),
                                          QString::fromLocal8Bit(error.what()));
    return FillPlaceholders(wording, {fileName, reason});
}

}  // namespace

QString SaveFailureText(const TMessageTexts& texts, const QString& fileName,
                        const lettering::TSaveError& error) {
    return CannotSaveText(texts, texts.FCannotSaveFile, fileName, error);
}

QString ExportFailureText(const TMessageTexts& texts, const QString& fileName,
                          const exporting::TExportError& error) {
    // Must come first: a failed save has its own wording with the file name, while the wording at
    // the end takes only a reason.
    if (const auto& saving = error.SaveError()) return SaveFailureText(texts, fileName, *saving);
    QString why = QString::fromLocal8Bit(error.what());
    // The exporter's own words are replaced here by a translated sentence with the picture's width
    // and height, then the largest side and the largest number of pixels, in that order.
    if (const auto& picture = error.PictureTooLarge()) {
        why = FillPlaceholders(texts.FExportPictureTooLarge,
                               {QString::number(picture->Width), QString::number(picture->Height),
                                QString::number(exporting::kMaxPictureSide),
                                QString::number(exporting::kMaxPicturePixels)});
    }
    return FillPlaceholders(texts.FExportFailed, {why});
}

QString SettingsSaveFailureText(const TMessageTexts& texts, const QString& fileName,
                                const lettering::TSaveError& error) {
    // Differs from SaveFailureText only in the wording; the reason is made the same way.
    return CannotSaveText(texts, texts.FCannotSaveSettings, fileName, error);
}
