#include "WriterMessages.h"

#include <QFile>
#include <QStringList>

#include "AppContext.h"

QString WriterFailureText(const TMessageTexts& texts, const lettering::TWriterError& error) {
    using lettering::TWriterFailure;
    if (error.Failure() == TWriterFailure::CannotWrite) {
        const QString reason = SaveReasonText(texts, error.SaveFailure(), error.ErrorCode(),
                                              QString::fromLocal8Bit(error.Detail()));
        return FillPlaceholders(texts.FCannotWriteFont,
                                {QFile::decodeName(error.Subject().c_str()), reason});
    }
    QStringList values;
    if (const auto field = error.Field()) values << texts.FFontFields.value(int(*field));
    for (const std::string& argument : error.Arguments()) values << QString::fromUtf8(argument);
    const QString refusal =
        FillPlaceholders(texts.FWriterRefusals.value(int(error.Refusal())), values);
    return FillPlaceholders(error.Failure() == TWriterFailure::FigFontRefused
                                ? texts.FFigFontRefused
                                : texts.FXmlFontRefused,
                            {refusal});
}

QString SaveFailureText(const TMessageTexts& texts, const QString& fileName,
                        const lettering::TSaveError& error) {
    const QString reason = SaveReasonText(texts, error.Failure(), error.ErrorCode(),
                                          QString::fromLocal8Bit(error.what()));
    return FillPlaceholders(texts.FCannotSaveFile, {fileName, reason});
}
