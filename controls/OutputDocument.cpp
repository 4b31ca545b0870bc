/*
 * Builds a QTextDocument from plain text and attaches each line's colours to the matching block as
 * user data, which the document then owns. Lines and blocks are paired in order until either runs
 * out.
 */
#include "OutputDocument.h"

#include <QTextBlock>
#include <QTextDocument>

std::unique_ptr<QTextDocument> BuildOutputDocument(const QString& text,
                                                   std::vector<TLineColours> colours,
                                                   const std::atomic<bool>* cancel) {
    auto document = std::make_unique<QTextDocument>();
    document->setPlainText(text);
    size_t line = 0;
    for (QTextBlock block = document->begin(); block.isValid() && line < colours.size();
         block = block.next(), ++line) {
        if ((line & 1023) == 0 && cancel && cancel->load()) return nullptr;
        if (!colours[line].empty()) block.setUserData(new TBlockColours(std::move(colours[line])));
    }
    if (cancel && cancel->load()) return nullptr;
    return document;
}
