// The font writers' refusals and a font file that cannot be written, told apart so that a window
// can say them in the user's language.
#pragma once

#include <string>
#include <utility>

#include "EngineError.h"

namespace lettering {

enum class TWriterFailure {
    FigFontRefused,  // the font cannot be a FIGfont: Subject is what, Detail the problem
    XmlFontRefused,  // the font cannot be an XML font: likewise
    CannotWrite,     // Subject is the file, Detail the system's reason
};

class TWriterError : public TEngineError {
public:
    TWriterError(TWriterFailure failure, const std::string& message, std::string subject,
                 std::string detail)
        : TEngineError(message),
          FFailure(failure),
          FSubject(std::move(subject)),
          FDetail(std::move(detail)) {}

    TWriterFailure Failure() const { return FFailure; }
    const std::string& Subject() const { return FSubject; }
    const std::string& Detail() const { return FDetail; }

private:
    TWriterFailure FFailure;
    std::string FSubject;
    std::string FDetail;
};

}  // namespace lettering
