#include "OutputDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Characters of the text put into the document at a time: the text goes in as setPlainText puts
// it, in pieces that end at a line's end, so that the progress follows and Cancel stops it.
constexpr qsizetype PieceLength = 1 << 18;

}  // namespace

std::unique_ptr<QTextDocument> BuildOutputDocument(const QString& text,
                                                   std::vector<TLineColours> colours,
                                                   const std::atomic<bool>* cancel,
                                                   const TBuildProgress& progress) {
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document.get());
    cursor.beginEditBlock();
    for (qsizetype at = 0; at < text.size();) {
        if (cancel && cancel->load()) return nullptr;
        qsizetype end = text.indexOf(u'\n', std::min(at + PieceLength, text.size()));
        end = end < 0 ? text.size() : end + 1;
        cursor.insertText(QStringView(text).sliced(at, end - at).toString());
        at = end;
        if (progress) progress(at, text.size());
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
    size_t line = 0;
    for (QTextBlock block = document->begin(); block.isValid() && line < colours.size();
         block = block.next(), ++line) {
        if ((line & 1023) == 0 && cancel && cancel->load()) return nullptr;
        if (!colours[line].empty()) block.setUserData(new TBlockColours(std::move(colours[line])));
    }
    if (cancel && cancel->load()) return nullptr;
    return document;
}
